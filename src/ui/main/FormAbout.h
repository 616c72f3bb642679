#pragma once
// Help -> About: the program's version and the licence of each library it ships with.
#include <QDialog>
#include <QList>

struct ShippedLibrary {
    QString name;
    QString version;
    QString licence;
};

// The libraries the programs are built with, with the versions this run uses.
QList<ShippedLibrary> ShippedLibraries();

class TfrmAbout : public QDialog {
    Q_OBJECT
public:
    explicit TfrmAbout(QWidget *parent = nullptr);
};
