// The message boxes of the window program.
#include "ui/common/WidgetMessages.h"
#include "ui/common/FormMsgBox.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

// Checks the window program's message boxes. askOkCancel's box must have Cancel as its default
// button, stay on top, and return true only for OK. TfrmFormMsgBox must centre its two buttons
// with a 64-pixel gap and close on either one.
TEST(WidgetMessages, QuestionDefaultsToCancelStaysOnTopAndOkIsTrue)
{
    WidgetMessages widgets;
    bool defaultIsCancel = false, onTop = false;
    QTimer::singleShot(0, [&] {
        auto *box = qobject_cast<QMessageBox *>(QApplication::activeModalWidget());
        ASSERT_NE(box, nullptr);
        defaultIsCancel = box->defaultButton() == box->button(QMessageBox::Cancel);
        onTop = box->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
        box->button(QMessageBox::Ok)->click();
    });
    EXPECT_TRUE(widgets.askOkCancel("caption", "question"));
    EXPECT_TRUE(defaultIsCancel);
    EXPECT_TRUE(onTop);

    // Closing the box without pressing a button must count as a no, so askOkCancel returns false.
    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(widgets.askOkCancel("caption", "closed without an answer"));
}

TEST(TfrmFormMsgBox, ButtonsCentredWithTheirGapAndBothClose)
{
    // A new form is built on each pass, so each button is clicked on a form that is still open.
    for (const char *name : {"btnOK", "btnCancel"}) {
        TfrmFormMsgBox form("Message", "line one\r\nline two", "OK", "Cancel");
        form.resize(500, 300);
        form.show();
        auto *ok = form.findChild<QPushButton *>("btnOK");
        auto *cancel = form.findChild<QPushButton *>("btnCancel");
        ASSERT_TRUE(ok && cancel);
        // The pair spans two button widths plus the 64-pixel gap, so OK starts at (form width −
        // 2·width − 64)/2. The formula uses OK's width for both buttons.
        EXPECT_EQ(ok->x(), (form.width() - 2 * ok->width() - 64) / 2);
        EXPECT_EQ(cancel->x(), ok->x() + ok->width() + 64);
        form.findChild<QPushButton *>(name)->click();
        EXPECT_FALSE(form.isVisible()) << name;
    }
}

} // namespace
