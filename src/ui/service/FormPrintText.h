#pragma once
// The three text-printing windows: the typed text, the code page it is converted with and,
// in the label windows, the printable size; the print button sends the window's job.
#include "service/PrintText.h"

#include <QDialog>

class QCheckBox;
class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QTextEdit;

class PrintTextDialog : public QDialog {
    Q_OBJECT
public:
    PrintTextDialog(PrintTextWindowKind kind, const QString &className, QWidget *parent);

private:
    void buildLanguageGroup(class QGridLayout *layout, int row);
    void buildSizeFields(class QGridLayout *layout, int row);
    void buildCpclReceiptChoices(class QGridLayout *layout, int row);
    void chkLanguageToggled(bool checked);
    void btnPrintClick();
    PrintTextRequest request();

    PrintTextWindowKind kind_;
    LabelSizeLimits limits_;
    QTextEdit *txtPrintText_;
    QCheckBox *chkLanguage_;
    QComboBox *cmbLanguage_;
    QLineEdit *txtPrintableWidth_ = nullptr;
    QLineEdit *txtPrintableHeight_ = nullptr;
    QComboBox *cmbPrintableHeight_ = nullptr; // receipt window, CPCL receipt models
    QComboBox *cmbRowHeight_ = nullptr;
    QPushButton *btnPrint_;
    QPushButton *btnClose_;
};

class T_frmPrintTextLabel : public PrintTextDialog {
    Q_OBJECT
public:
    explicit T_frmPrintTextLabel(QWidget *parent = nullptr);
};

class T_frmPrintTextLabelCpclAlderbt : public PrintTextDialog {
    Q_OBJECT
public:
    explicit T_frmPrintTextLabelCpclAlderbt(QWidget *parent = nullptr);
};

class T_frmPrintText : public PrintTextDialog {
    Q_OBJECT
public:
    explicit T_frmPrintText(QWidget *parent = nullptr);
};
