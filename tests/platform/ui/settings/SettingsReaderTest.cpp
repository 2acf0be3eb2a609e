// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "platform/runtime/PropertyList.h"
#include "platform/ui/settings/SettingsReader.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {
using Type = SettingsSpecifier::Type;

void writeText(const std::string& path, const std::string& text) { std::ofstream(path, std::ios::binary) << text; }

void writePage(const std::string& path, const Array& items, const char* table = "Page") {
    Dictionary root{{"PreferenceSpecifiers", items}};
    if (table) root.set("StringsTable", table);
    ASSERT_TRUE(PropertyList::writeFile(root, path, PropertyList::Format::XML));
}

Value item(std::initializer_list<std::pair<std::string, Value>> entries) { return Dictionary(entries); }

class SettingsReaderTest : public ::testing::Test {
protected:
    Ref<SettingsReader> read(const std::string& file = "Page") {
        Ref<Error> error;
        Ref<SettingsReader> reader = SettingsReader::read(dir_.path(), file, &error);
        EXPECT_TRUE(reader) << (error ? error->localizedDescription() : "");
        return reader;
    }
    TempFolder dir_;
};
}  // namespace

TEST_F(SettingsReaderTest, GroupsBecomeSectionsWithLocalisedTextsAndUnusableItemsAreLeftOut) {
    writeText(dir_ / "Page.strings",
              "\"deck\" = \"Decks\";\n\"autoplay\" = \"Auto Play\";\n\"hint\" = \"A hint\";\n"
              "\"slow\" = \"Slow\";\n");
    writePage(dir_ / "Page.plist",
              {
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Loose"}, {"Title", "untranslated"}}),
                  item({{"Type", "PSGroupSpecifier"}, {"Title", "deck"}, {"FooterText", "hint"}}),
                  item({{"Type", "PSToggleSwitchSpecifier"},
                        {"Key", "AutoPlay"},
                        {"Title", "autoplay"},
                        {"DefaultValue", true}}),
                  item({{"Type", "PSSliderSpecifier"}, {"Key", "Delay"}, {"MinimumValue", 0}, {"MaximumValue", 2.5}}),
                  item({{"Type", "PSMultiValueSpecifier"},
                        {"Key", "Speed"},
                        {"Values", Array{1, 2}},
                        {"Titles", Array{"slow", "fast"}}}),
                  item({{"Type", "PSChildPaneSpecifier"}, {"Title", "deck"}, {"File", "Decks"}}),
                  // Left out: an unknown type, a row without its key, an empty
                  // or missing range, values and titles that do not match, a
                  // child outside the folder, something that is no dictionary.
                  item({{"Type", "PSRadioGroupSpecifier"}, {"Key", "A"}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}}),
                  item({{"Type", "PSSliderSpecifier"}, {"Key", "B"}, {"MinimumValue", 1}, {"MaximumValue", 1}}),
                  item({{"Type", "PSSliderSpecifier"}, {"Key", "C"}, {"MinimumValue", 1}}),
                  item({{"Type", "PSMultiValueSpecifier"}, {"Key", "D"}, {"Values", Array{1}}, {"Titles", Array{}}}),
                  item({{"Type", "PSMultiValueSpecifier"}, {"Key", "E"}, {"Values", Array{1}}, {"Titles", Array{2}}}),
                  item({{"Type", "PSChildPaneSpecifier"}, {"File", "../Root"}}),
                  item({{"Type", "PSChildPaneSpecifier"}, {"File", ".hidden"}}),
                  Value("text"),
                  item({{"Type", "PSGroupSpecifier"}}),
                  item({{"Type", "CustomViewSpecifier"}, {"Key", "RestartButton"}, {"Title", "Restart"}}),
              });
    Ref<SettingsReader> reader = read();
    ASSERT_TRUE(reader);
    ASSERT_EQ(reader->numberOfSections(), 3u);
    EXPECT_EQ(reader->titleForSection(0), "");
    EXPECT_EQ(reader->specifierAt(0, 0)->title(), "untranslated");
    EXPECT_EQ(reader->titleForSection(1), "Decks");
    EXPECT_EQ(reader->footerForSection(1), "A hint");
    ASSERT_EQ(reader->numberOfRowsInSection(1), 4u);
    EXPECT_EQ(reader->specifierAt(0, 1)->title(), "Auto Play");
    EXPECT_EQ(reader->specifierAt(0, 1)->defaultValue(), Value(true));
    EXPECT_EQ(reader->specifierAt(1, 1)->maximumValue(), 2.5);
    Ref<SettingsSpecifier> speed = reader->specifierAt(2, 1);
    EXPECT_EQ(speed->titles(), (std::vector<std::string>{"Slow", "fast"}));
    EXPECT_EQ(speed->indexOfValue(2), 1u);
    EXPECT_EQ(speed->indexOfValue("2"), std::nullopt);
    EXPECT_EQ(reader->specifierAt(3, 1)->file(), "Decks");
    EXPECT_EQ(reader->specifierAt(0, 2)->type(), Type::CustomView);
    EXPECT_FALSE(reader->specifierAt(1, 2));
    EXPECT_FALSE(reader->specifierAt(0, 3));
}

TEST_F(SettingsReaderTest, MarkedGroupsAndRowsGiveTheirKeysAndHiddenKeysTakeThemOut) {
    writePage(dir_ / "Page.plist",
              {
                  item({{"Type", "PSGroupSpecifier"}, {"Key", "Lead"}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Plain"}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Fast"}, {"NeedsSpeed", true}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "NotMarked"}, {"NeedsSpeed", "YES"}}),
                  item({{"Type", "PSGroupSpecifier"}, {"Key", "Online"}, {"NeedsLogin", true}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Sync"}}),
                  item({{"Type", "CustomViewSpecifier"}, {"Key", "LogoutButton"}}),
                  item({{"Type", "PSGroupSpecifier"}, {"Key", "After"}}),
                  item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Last"}}),
              },
              nullptr);
    Ref<SettingsReader> reader = read();
    ASSERT_TRUE(reader);
    using Keys = std::set<std::string>;
    EXPECT_EQ(reader->keysMarkedBy({"NeedsSpeed"}), Keys{"Fast"});
    EXPECT_EQ(reader->keysMarkedBy({"NeedsLogin"}), (Keys{"Online", "Sync", "LogoutButton"}));
    EXPECT_EQ(reader->keysMarkedBy({"NeedsSpeed", "NeedsLogin"}), (Keys{"Fast", "Online", "Sync", "LogoutButton"}));
    EXPECT_EQ(reader->keysMarkedBy({}), Keys{});

    ASSERT_EQ(reader->numberOfSections(), 3u);
    reader->setHiddenKeys({"Fast", "Online"});
    ASSERT_EQ(reader->numberOfSections(), 2u);
    EXPECT_EQ(reader->numberOfRowsInSection(0), 2u);
    EXPECT_EQ(reader->specifierAt(1, 0)->key(), "NotMarked");
    EXPECT_EQ(reader->groupOfSection(1)->key(), "After");
    EXPECT_EQ(reader->specifierAt(0, 1)->key(), "Last");
    // A section whose every row is hidden goes too.
    reader->setHiddenKeys({"Last"});
    EXPECT_EQ(reader->numberOfSections(), 2u);
    reader->setHiddenKeys({});
    EXPECT_EQ(reader->numberOfSections(), 3u);
    EXPECT_EQ(reader->specifierAt(0, 1)->key(), "Sync");
}

TEST_F(SettingsReaderTest, HostileFilesAndNamesFailWithAnError) {
    const std::string outside = (std::filesystem::path(dir_.path()) / "elsewhere").string();
    const std::string pages = (std::filesystem::path(dir_.path()) / "pages").string();
    std::filesystem::create_directories(outside);
    std::filesystem::create_directories(pages);
    writePage(outside + "/Secret.plist", {item({{"Type", "PSGroupSpecifier"}})});
    std::filesystem::create_symlink(outside + "/Secret.plist", pages + "/Linked.plist");
    ASSERT_EQ(::mkfifo((pages + "/Fifo.plist").c_str(), 0600), 0);
    std::filesystem::create_directories(pages + "/Folder.plist");
    writeText(pages + "/Huge.plist", std::string(SettingsReader::kMaximumFileSize + 1, ' '));
    writeText(pages + "/Garbage.plist", std::string("\xff\xfe\0<plist", 10));
    writeText(pages + "/Array.plist", "<plist version=\"1.0\"><array/></plist>");
    writeText(pages + "/NoItems.plist",
              "<plist version=\"1.0\"><dict><key>PreferenceSpecifiers</key>"
              "<string>x</string></dict></plist>");
    writeText(pages + "/BadTable.plist",
              "<plist version=\"1.0\"><dict><key>PreferenceSpecifiers</key><array/>"
              "<key>StringsTable</key><string>../../etc/passwd</string></dict></plist>");
    writeText(pages + "/LinkedStrings.plist",
              "<plist version=\"1.0\"><dict><key>PreferenceSpecifiers</key>"
              "<array/><key>StringsTable</key><string>Out</string></dict></plist>");
    std::filesystem::create_symlink("/etc/passwd", pages + "/Out.strings");
    std::string deep;
    for (int i = 0; i < 100000; ++i) deep += "<array>";
    writeText(pages + "/Deep.plist", "<plist version=\"1.0\">" + deep + "</plist>");

    struct Case {
        std::string file;
        SettingsReader::ErrorCode code;
    } cases[] = {
        {"Missing", SettingsReader::Unreadable},
        {"../elsewhere/Secret", SettingsReader::BadName},
        {"/etc/passwd", SettingsReader::BadName},
        {std::string("Ro\0ot", 5), SettingsReader::BadName},
        {"", SettingsReader::BadName},
        {"Linked", SettingsReader::BadName},
        {"Fifo", SettingsReader::Unreadable},
        {"Folder", SettingsReader::Unreadable},
        {"Huge", SettingsReader::TooLarge},
        {"Garbage", SettingsReader::Malformed},
        {"Array", SettingsReader::Malformed},
        {"NoItems", SettingsReader::Malformed},
        {"BadTable", SettingsReader::BadName},
        {"Deep", SettingsReader::Malformed},
    };
    for (const Case& c : cases) {
        Ref<Error> error;
        EXPECT_FALSE(SettingsReader::read(pages, c.file, &error)) << c.file;
        ASSERT_TRUE(error) << c.file;
        EXPECT_EQ(error->domain(), SettingsReader::kErrorDomain);
        EXPECT_EQ(error->code(), c.code) << c.file << ": " << error->localizedDescription();
    }
    // Nothing was moved aside or changed by a failed read.
    EXPECT_TRUE(std::filesystem::exists(pages + "/Garbage.plist"));
}

TEST_F(SettingsReaderTest, AnAppendedItemEndsTheLastSectionInThePagesTexts) {
    writeText(dir_ / "Page.strings", "\"fade\" = \"Fade Out\";\n\"more\" = \"More\";\n");
    writePage(dir_ / "Page.plist", {item({{"Type", "PSGroupSpecifier"}, {"Title", "more"}}),
                                    item({{"Type", "PSToggleSwitchSpecifier"}, {"Key", "First"}})});
    Ref<SettingsReader> reader = read();
    ASSERT_TRUE(reader);
    ASSERT_TRUE(
        reader->appendEntry(Dictionary{{"Type", "PSToggleSwitchSpecifier"}, {"Key", "Fade"}, {"Title", "fade"}}));
    ASSERT_EQ(reader->numberOfSections(), 1u);
    ASSERT_EQ(reader->numberOfRowsInSection(0), 2u);
    EXPECT_EQ(reader->specifierAt(1, 0)->key(), "Fade");
    EXPECT_EQ(reader->specifierAt(1, 0)->title(), "Fade Out");
    // A group opens a section of its own; an item that cannot be shown is refused with the reason.
    ASSERT_TRUE(reader->appendEntry(Dictionary{{"Type", "PSGroupSpecifier"}, {"Title", "more"}}));
    EXPECT_EQ(reader->allSections().size(), 2u);
    std::string reason;
    EXPECT_FALSE(reader->appendEntry(Dictionary{{"Type", "PSToggleSwitchSpecifier"}}, &reason));
    EXPECT_FALSE(reason.empty());
    EXPECT_EQ(reader->allSections().back().rows.size(), 0u);
}
