/*
 * Builds a dialog with a read-only text above a fixed-height bottom panel holding two buttons, and
 * recentres the buttons on every resize. The buttons sit in no layout. placeButtons therefore
 * positions them by hand from the dialog's width, relying on the constructor having fixed both to
 * the same size.
 */
#include "ui/common/FormMsgBox.h"
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>
#include <algorithm>

namespace {

// Buttons are centred vertically within this height.
constexpr int PanelHeight = 48;
constexpr int MinButtonWidth = 88;

QPushButton *closingButton(const QString &text, const QString &fallback, const QString &name, QWidget *panel,
                           QDialog *form)
{
    // Before the language texts are known the words are empty; a blank button would look dead.
    auto *button = new QPushButton(text.isEmpty() ? fallback : text, panel);
    button->setObjectName(name);
    // Each button closes through accept, so exec() returns QDialog::Accepted whichever was
    // pressed.
    QObject::connect(button, &QPushButton::clicked, form, &QDialog::accept);
    return button;
}

} // namespace

TfrmFormMsgBox::TfrmFormMsgBox(const QString &caption, const QString &text, const QString &okText,
                               const QString &cancelText, QWidget *parent)
    : QDialog(parent), memo_(new QPlainTextEdit(text, this)), panel_(new QWidget(this))
{
    setObjectName(QStringLiteral("TfrmFormMsgBox"));
    setWindowTitle(caption);
    memo_->setObjectName(QStringLiteral("memoText"));
    memo_->setReadOnly(true);
    panel_->setObjectName(QStringLiteral("pnlBottom"));
    panel_->setFixedHeight(PanelHeight);
    ok_ = closingButton(okText, QStringLiteral("OK"), QStringLiteral("btnOK"), panel_, this);
    cancel_ = closingButton(cancelText, QStringLiteral("Cancel"), QStringLiteral("btnCancel"), panel_, this);
    // Both buttons one fixed size: the placement formula counts two equal buttons, and a
    // button outside a layout would otherwise resize itself when first shown.
    const QSize buttonSize(std::max({MinButtonWidth, ok_->sizeHint().width(), cancel_->sizeHint().width()}),
                           ok_->sizeHint().height());
    ok_->setFixedSize(buttonSize);
    cancel_->setFixedSize(buttonSize);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);
    layout->addWidget(memo_);
    layout->addWidget(panel_);
    // This size reaches resizeEvent, so placeButtons runs before the buttons are first seen.
    resize(420, 300);
}

void TfrmFormMsgBox::resizeEvent(QResizeEvent *event)
{
    // The base handler runs first so width() already holds the new size.
    QDialog::resizeEvent(event);
    placeButtons();
}

void TfrmFormMsgBox::placeButtons()
{
    // The OK button's width stands for both, which holds only because both were fixed to one size.
    const int buttonWidth = ok_->width();
    // With the 48-pixel panel and, say, a 30-pixel button, top is 9.
    const int top = (PanelHeight - ok_->height()) / 2;
    // Centres the pair with the gap between them: at 420 wide with 88-pixel buttons, okLeft is
    // (420 - 176 - 64) / 2 = 90 and Cancel starts at 242.
    const int okLeft = (width() - 2 * buttonWidth - ButtonGap) / 2;
    ok_->move(okLeft, top);
    cancel_->move(okLeft + buttonWidth + ButtonGap, top);
}
