#pragma once
// The small message form: a read-only memo with the text above a bottom panel with OK and
// Cancel, both of which just close it.
#include <QDialog>

class QPlainTextEdit;
class QPushButton;
class QWidget;

class TfrmFormMsgBox : public QDialog {
    Q_OBJECT
public:
    TfrmFormMsgBox(const QString &caption, const QString &text, const QString &okText, const QString &cancelText,
                   QWidget *parent = nullptr);

    static constexpr int ButtonGap = 64;

protected:
    void resizeEvent(QResizeEvent *event) override;

private:
    void placeButtons();
    QPlainTextEdit *memo_;
    QWidget *panel_;
    QPushButton *ok_;
    QPushButton *cancel_;
};
