#pragma once
// The main window. Creating it runs the main window's start-up steps.
#include <QMainWindow>

struct CommandLine;
class QPushButton;

class T_frmMain_Label : public QMainWindow {
    Q_OBJECT
public:
    explicit T_frmMain_Label(const CommandLine &commandLine, QWidget *parent = nullptr);

private:
    QPushButton *btnQuit_;
};
