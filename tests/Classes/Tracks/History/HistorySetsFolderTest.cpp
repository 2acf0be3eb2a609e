// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unicode/ucal.h>
#include <unicode/uloc.h>

#include <filesystem>
#include <fstream>
#include <string>
#include <vector>

#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TestHome.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

// Session names are dates in the current locale and zone: pin both.
void pinLocaleAndZone() {
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("en_US", &status);
    const UChar utc[] = {'U', 'T', 'C', 0};
    ucal_setDefaultTimeZone(utc, &status);
    ASSERT_TRUE(U_SUCCESS(status));
}

bool inside(const std::string& path, const std::string& folder) {
    fs::path p = fs::weakly_canonical(path);
    return p.parent_path() == fs::weakly_canonical(folder);
}

TEST(HistorySetsFolderTest, DefaultNameIsAMediumDateAndShortTimeWithoutSlashes) {
    pinLocaleAndZone();
    const Date start{1797298800.0};  // 2026-12-15 01:40 UTC
    std::string name = HistorySetsFolder::defaultName(start);
    EXPECT_EQ(name, "DJ Set - Dec 15, 2026, 1.40\u202fAM");

    // A locale whose dates hold "/" still names one file in the folder.
    UErrorCode status = U_ZERO_ERROR;
    uloc_setDefault("ja_JP", &status);  // medium dates read "2026/12/15"
    std::string slashed = HistorySetsFolder::defaultName(start);
    uloc_setDefault("en_US", &status);
    EXPECT_TRUE(HistorySetsFolder::isPlainName(slashed)) << slashed;
    EXPECT_NE(slashed.find("2026-12-15"), std::string::npos) << slashed;
}

TEST(HistorySetsFolderTest, EveryPathStaysInsideSets) {
    test::TestHome home;
    const std::string folder = HistorySetsFolder::folderPath();
    // ".." and "." are plain: "Sets/...plist" is a file inside the folder.
    for (std::string name : {"..", "."}) EXPECT_TRUE(inside(*HistorySetsFolder::pathForName(name), folder));
    for (std::string name : {"../escape", "../../x", "a/b", "Set\nTwo", "/etc/passwd"}) {
        SCOPED_TRACE(name);
        EXPECT_FALSE(HistorySetsFolder::pathForName(name)) << "not a plain name";
        std::string safe = HistorySetsFolder::safeName(name);
        std::optional<std::string> path = HistorySetsFolder::pathForName(safe);
        if (safe.empty()) continue;
        ASSERT_TRUE(path);
        EXPECT_TRUE(inside(*path, folder)) << *path;
    }
    EXPECT_FALSE(HistorySetsFolder::pathForName(""));
    EXPECT_FALSE(HistorySetsFolder::pathForName(std::string("a\0b", 3)));
}

TEST(HistorySetsFolderTest, IndexNamesThatAreNoPlainFileNamesAreMissing) {
    test::TestHome home;
    HistorySetsFolder::createFolder();
    Array index = {Value("Friday"), Value("../../outside"), Value(std::int32_t(7)), Value("sub/dir"),
                   Value("Saturday")};
    ASSERT_TRUE(PropertyList::writeFile(Value(index), HistorySetsFolder::indexPath(), PropertyList::Format::XML));
    test::LogCapture log;
    EXPECT_EQ(HistorySetsFolder::readIndex(), (std::vector<std::string>{"Friday", "Saturday"}));
    EXPECT_EQ(log.lines.size(), 3u);

    ASSERT_TRUE(HistorySetsFolder::writeIndex({"One", "Two"}));
    EXPECT_EQ(HistorySetsFolder::readIndex(), (std::vector<std::string>{"One", "Two"}));
    std::ifstream in(HistorySetsFolder::indexPath());
    std::string head(5, '\0');
    in.read(head.data(), 5);
    EXPECT_EQ(head, "<?xml");
}

TEST(HistorySetsFolderTest, MovingASetNeverReplacesAnother) {
    test::TestHome home;
    HistorySetsFolder::createFolder();
    for (const char* name : {"A", "B"}) std::ofstream(*HistorySetsFolder::pathForName(name)) << name;
    test::LogCapture log;
    EXPECT_FALSE(HistorySetsFolder::moveSet("A", "B"));
    std::ifstream b(*HistorySetsFolder::pathForName("B"));
    EXPECT_EQ(std::string(std::istreambuf_iterator<char>(b), {}), "B");
    EXPECT_TRUE(HistorySetsFolder::moveSet("A", "C"));
    EXPECT_FALSE(HistorySetsFolder::setExists("A"));
    EXPECT_TRUE(HistorySetsFolder::setExists("C"));
    EXPECT_FALSE(HistorySetsFolder::moveSet("C", "../C"));
}

}  // namespace
