// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>
#include <vector>

#include "EnvironmentGuard.h"
#include "MixloTestPaths.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

TEST(StringTable, ReadsEntriesAroundCommentsAndEscapes) {
    TempFolder resources;
    EnvironmentGuard env;
    env.set("MIXLO_RESOURCES", resources.path());
    writeTextFile(resources / "Localizable.strings",
                  "\xEF\xBB\xBF/* Deck texts.\n   \"commented\" = \"no\"; */\n"
                  "\"Play\" = \"Lecture\";\n"
                  "// \"lineComment\" = \"no\";\n"
                  "\"quote\" = \"say \\\"hi\\\"\"; \"backslash\"=\"a\\\\b\";\n"
                  "\"newline\"\n  =  /* between */ \"one\\ntwo\";\n"
                  "broken line without quotes;\n"
                  "\"caf\xC3\xA9\" = \"\xE2\x9C\x93\";\n");
    writeTextFile(resources / "Alerts.strings", "\"Play\" = \"Other table\";");

    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    struct Case {
        const char* key;
        const char* table;
        std::string expected;
    };
    const Case cases[] = {
        {"Play", "Localizable", "Lecture"},
        {"quote", "Localizable", "say \"hi\""},
        {"backslash", "Localizable", "a\\b"},
        {"newline", "Localizable", "one\ntwo"},
        {"caf\xC3\xA9", "Localizable", "\xE2\x9C\x93"},
        {"commented", "Localizable", "commented"},
        {"lineComment", "Localizable", "lineComment"},
        {"Missing key", "Localizable", "Missing key"},
        {"Play", "Alerts", "Other table"},
        {"Play", "NoSuchTable", "Play"},
    };
    for (const Case& c : cases) EXPECT_EQ(localizedString(c.key, c.table), c.expected) << c.key << " in " << c.table;
    setLogSink(previous);
    ASSERT_EQ(logged.size(), 1u);  // the broken line, once: the table is read once
    EXPECT_NE(logged[0].find("line 8"), std::string::npos) << logged[0];
}

TEST(StringTable, ResourcesFolderFollowsTheEnvironment) {
    EnvironmentGuard env;
    env.set("MIXLO_RESOURCES", "/somewhere/resources");
    EXPECT_EQ(resourcesFolder(), "/somewhere/resources");
    env.set("MIXLO_RESOURCES", std::nullopt);
    // The build assembles the resources in its own tree.
    EXPECT_EQ(resourcesFolder(), std::string(MIXLO_TEST_BINARY_DIR) + "/bundle/resources");
}

TEST(StringTable, AKeyGivenAgainIsReportedAndTheLaterEntryHolds) {
    TempFolder resources;
    writeTextFile(resources / "Twice.strings", "\"Save\" = \"first\";\n\"Other\" = \"x\";\n\"Save\" = \"second\";\n");
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    EXPECT_EQ(localizedStringInFile("Save", resources / "Twice.strings"), "second");
    setLogSink(previous);
    ASSERT_EQ(logged.size(), 1u);
    EXPECT_NE(logged[0].find("\"Save\""), std::string::npos) << logged[0];
    EXPECT_NE(logged[0].find("line 3"), std::string::npos) << logged[0];
}

// Every table the program ships reads cleanly: no unreadable line, no key given twice.
TEST(StringTable, ShippedTablesReadWithoutWarnings) {
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    int tables = 0;
    for (const auto& entry : std::filesystem::recursive_directory_iterator(resourcesFolder())) {
        if (entry.path().extension() != ".strings") continue;
        ++tables;
        localizedStringInFile("", entry.path().string());
    }
    setLogSink(previous);
    EXPECT_GT(tables, 1);
    EXPECT_TRUE(logged.empty()) << logged.front();
}
