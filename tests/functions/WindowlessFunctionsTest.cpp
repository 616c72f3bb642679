// The command-line names of the windowless functions and the command console's model word.
#include "functions/FunctionDispatch.h"
#include <gtest/gtest.h>

TEST(WindowlessFunctionNames, EveryNameFindsItsFunctionAndWindowsHaveNone)
{
    const QStringList names{"print-config",      "auto-learn",          "continuous-learn",
                            "paper-learn-with",  "paper-learn-without", "front-learn",
                            "print-module-test", "factory-settings",    "sensor-graph"};
    // The counts must match, so a windowless function added without a name here fails the test.
    ASSERT_EQ(WindowlessFunctions().size(), std::size_t(names.size()));
    for (const NamedFunction &named : WindowlessFunctions()) {
        EXPECT_TRUE(names.contains(named.cliName)) << named.cliName.toStdString();
        // Looking up each name must give back exactly its own function.
        EXPECT_EQ(WindowlessFunctionByName(named.cliName), named.function);
        EXPECT_TRUE(NeedsNoWindow(named.function));
    }
    // Lookup is case-sensitive, and a function that needs a window has no command-line name.
    EXPECT_FALSE(WindowlessFunctionByName(QStringLiteral("Print-Config")));
    EXPECT_FALSE(WindowlessFunctionByName(QStringLiteral("printer-information")));
    EXPECT_FALSE(NeedsNoWindow(MainFunction::PrinterInformation));
    EXPECT_FALSE(NeedsNoWindow(MainFunction::DownloadFile));
}

TEST(CommandTestModelWord, GroupsTakeTheirLibraryWordOthersKeepTheMapName)
{
    // Models in a group get their group's library word. A model outside any group, and the empty
    // string, come back unchanged.
    EXPECT_EQ(CommandTestModelWord("Heron"), "Oak100");
    EXPECT_EQ(CommandTestModelWord("Cedar300"), "Sequoia");
    EXPECT_EQ(CommandTestModelWord("Hazel-L"), "Alder");
    EXPECT_EQ(CommandTestModelWord("Rowan80"), "Rowan58");
    EXPECT_EQ(CommandTestModelWord("Jasper"), "Jasper");
    EXPECT_EQ(CommandTestModelWord(""), "");
}
