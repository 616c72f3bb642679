#include "core/FormMsgBox.h"
#include "core/GlobalVar.h"
#include "core/WidgetMessages.h"
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include <QApplication>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>
#include <gtest/gtest.h>

namespace {

TEST(Messages, ProcessRoutinesUseTheCaptions)
{
    MessagesRecorder messages;
    MsgCaptionInfo = "Info";
    MsgCaptionError = "Error";
    MsgCaptionWarn = "Warn";
    messages->answer(true);
    ShowInfo("done");
    ShowError("failed");
    EXPECT_TRUE(AskOkCancel("sure?"));
    EXPECT_FALSE(AskOkCancel("again?")) << "an unscripted question is answered Cancel";
    MsgCaptionInfo = MsgCaptionError = MsgCaptionWarn = QString();
    const auto entries = messages->entries();
    ASSERT_EQ(entries.size(), 4u);
    EXPECT_EQ(entries[0].kind, MessageKind::Info);
    EXPECT_EQ(entries[0].caption, "Info");
    EXPECT_EQ(entries[1].kind, MessageKind::Error);
    EXPECT_EQ(entries[1].caption, "Error");
    EXPECT_EQ(entries[2].kind, MessageKind::Question);
    EXPECT_EQ(entries[2].caption, "Warn");
}

TEST(Messages, GlobalVarMessageFormTakesTheLanguageTitle)
{
    MessagesRecorder messages;
    SetMsgBoxWordsSource([] { return MsgBoxWords{"Message", "OK", "Cancel"}; });
    TGlobalVar global;
    global.ShowMsgBox("text");
    SetMsgBoxWordsSource(nullptr);
    ASSERT_EQ(messages->count(MessageKind::MsgBox), 1);
    EXPECT_EQ(messages->entries()[0].caption, "Message");
}

TEST(MessagesRecorder, RestoresThePreviousService)
{
    Messages *before = &Messages::current();
    {
        MessagesRecorder messages;
        EXPECT_NE(&Messages::current(), before);
    }
    EXPECT_EQ(&Messages::current(), before);
}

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

    QTimer::singleShot(0, [] { QApplication::activeModalWidget()->close(); });
    EXPECT_FALSE(widgets.askOkCancel("caption", "closed without an answer"));
}

TEST(TfrmFormMsgBox, ButtonsCentredWithTheirGapAndBothClose)
{
    for (const char *name : {"btnOK", "btnCancel"}) {
        TfrmFormMsgBox form("Message", "line one\r\nline two", "OK", "Cancel");
        form.resize(500, 300);
        form.show();
        auto *ok = form.findChild<QPushButton *>("btnOK");
        auto *cancel = form.findChild<QPushButton *>("btnCancel");
        ASSERT_TRUE(ok && cancel);
        EXPECT_EQ(ok->x(), (form.width() - 2 * ok->width() - 64) / 2);
        EXPECT_EQ(cancel->x(), ok->x() + ok->width() + 64);
        form.findChild<QPushButton *>(name)->click();
        EXPECT_FALSE(form.isVisible()) << name;
    }
}

} // namespace
