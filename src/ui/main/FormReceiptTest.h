#pragma once
// The receipt-printer test-text window: sends typed text to the current printer as plain
// lines, so a receipt printer that has no label test page can still show it prints.
#include "core/CodePage.h"
#include <QByteArray>
#include <QDialog>
#include <QString>

class QPushButton;
class QTextEdit;

// What the window sends: the text with its line breaks as CR LF, then five CR LF pairs, in
// the code page.
QByteArray ReceiptTestBytes(const QString &text, const QString &codePage = SystemCodePageName());

// Registers "TForm25" with the window registry: created for one modal showing, freed on close.
void RegisterReceiptTestWindow();

class TForm25 : public QDialog {
    Q_OBJECT
public:
    explicit TForm25(QWidget *parent = nullptr);

private:
    void btnPrintClick();

    QTextEdit *txtPrintText_;
    QPushButton *btnPrint_;
    QPushButton *btnClose_;
};
