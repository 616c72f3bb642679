// Feature windows by class name, and the command-line names of the windowless functions.
#include "ui/main/WindowRegistry.h"
#include "support/RecordingMessages.h"
#include "ui/main/FunctionDispatch.h"
#include <gtest/gtest.h>

TEST(WindowRegistry, OpensTheRegisteredWindowAndTellsWhenNoneIs)
{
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

TEST(WindowlessFunctionNames, EveryNameFindsItsFunctionAndWindowsHaveNone)
{
    const QStringList names{"print-config",      "auto-learn",          "continuous-learn",
                            "paper-learn-with",  "paper-learn-without", "front-learn",
                            "print-module-test", "factory-settings",    "sensor-graph"};
    ASSERT_EQ(WindowlessFunctions().size(), std::size_t(names.size()));
    for (const NamedFunction &named : WindowlessFunctions()) {
        EXPECT_TRUE(names.contains(named.cliName)) << named.cliName.toStdString();
        EXPECT_EQ(WindowlessFunctionByName(named.cliName), named.function);
        EXPECT_TRUE(NeedsNoWindow(named.function));
    }
    EXPECT_FALSE(WindowlessFunctionByName(QStringLiteral("Print-Config")));
    EXPECT_FALSE(WindowlessFunctionByName(QStringLiteral("printer-information")));
    EXPECT_FALSE(NeedsNoWindow(MainFunction::PrinterInformation));
    EXPECT_FALSE(NeedsNoWindow(MainFunction::DownloadFile));
}

TEST(CommandTestModelWord, GroupsTakeTheirLibraryWordOthersKeepTheMapName)
{
    EXPECT_EQ(CommandTestModelWord("Heron"), "Oak100");
    EXPECT_EQ(CommandTestModelWord("Cedar300"), "Sequoia");
    EXPECT_EQ(CommandTestModelWord("Hazel-L"), "Alder");
    EXPECT_EQ(CommandTestModelWord("Rowan80"), "Rowan58");
    EXPECT_EQ(CommandTestModelWord("Jasper"), "Jasper");
    EXPECT_EQ(CommandTestModelWord(""), "");
}
