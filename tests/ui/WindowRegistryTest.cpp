// Feature windows by class name.
#include "ui/main/WindowRegistry.h"
#include "support/RecordingMessages.h"
#include <gtest/gtest.h>

// Checks the registry that maps a window's class name to the function that opens it. A registered
// name opens its window without any message, and an unknown name fails and gives one info message.
TEST(WindowRegistry, OpensTheRegisteredWindowAndTellsWhenNoneIs)
{
    // The registry is cleared at the start and at the end, so registrations from other tests
    // neither leak in nor remain afterwards.
    ClearWindowRegistryForTests();
    MessagesRecorder messages;
    int opened = 0;
    RegisterWindow(QStringLiteral("TfrmDLFile"), [&opened](QWidget *) { ++opened; });

    EXPECT_TRUE(OpenRegisteredWindow(QStringLiteral("TfrmDLFile"), nullptr));
    EXPECT_EQ(opened, 1);
    EXPECT_EQ(messages->count(MessageKind::Info), 0);

    EXPECT_FALSE(OpenRegisteredWindow(QStringLiteral("TfrmDLF"), nullptr));
    EXPECT_EQ(messages->count(MessageKind::Info), 1);
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("TfrmDLF")));
    ClearWindowRegistryForTests();
    EXPECT_FALSE(IsWindowRegistered(QStringLiteral("TfrmDLFile")));
}
