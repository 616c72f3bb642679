/*
 * Tests that the process-wide message routines go through the current Messages service with the
 * caption globals, that TGlobalVar's message box takes its title from the words source, and that a
 * MessagesRecorder puts the previous service back when it leaves scope.
 */
#include "core/GlobalVar.h"
#include "core/mdlGlobal.h"
#include "support/RecordingMessages.h"
#include <gtest/gtest.h>

namespace {

TEST(Messages, ProcessRoutinesUseTheCaptions)
{
    MessagesRecorder messages;
    MsgCaptionInfo = "Info";
    MsgCaptionError = "Error";
    MsgCaptionWarn = "Warn";
    // One scripted answer: the first question gets OK, the second finds none left and gets Cancel.
    messages->answer(true);
    ShowInfo("done");
    ShowError("failed");
    EXPECT_TRUE(AskOkCancel("sure?"));
    EXPECT_FALSE(AskOkCancel("again?")) << "an unscripted question is answered Cancel";
    // Captions are cleared before the checks, so a failing assertion cannot leave them set for
    // later tests.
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

} // namespace
