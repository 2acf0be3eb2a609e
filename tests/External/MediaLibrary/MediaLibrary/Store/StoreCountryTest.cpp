// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <fstream>

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesItem.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreCountry.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/ScopedVariable.h"

namespace mixlo {
namespace {

TEST(StoreCountryTest, OnlyTwoLettersCountAndOtherwiseTheLocaleDecidesOnceAndIsStored) {
    struct Case {
        const char* name;
        std::optional<std::string> stored;
        const char* lang;
        std::string expected;
        std::string storedAfter;  // empty: nothing stored
    };
    const Case cases[] = {
        {"fresh, French locale", std::nullopt, "fr_FR.UTF-8", "fr", "fr"},
        {"stored upper case", "DE", "fr_FR.UTF-8", "de", "DE"},
        {"stored slash", "d/", "fr_FR.UTF-8", "fr", "fr"},
        {"stored dots", "..", "de_AT.UTF-8", "at", "at"},
        {"no locale country", std::nullopt, "C.UTF-8", "us", ""},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder folder;
        UserDefaults defaults(folder.path() + "/d.plist");
        if (c.stored) defaults.setObject(Value(*c.stored), kPViTunesStoreCountryCode);
        test::ScopedVariable all("LC_ALL", std::nullopt);
        test::ScopedVariable lang("LANG", std::string(c.lang));
        EXPECT_EQ(PViTunesItem::iTunesStoreCountryCode(defaults), c.expected);
        EXPECT_EQ(defaults.stringForKey(kPViTunesStoreCountryCode), c.storedAfter);
    }
}

TEST(StoreCountryTest, ThePickersNamesAreTheLocalesSortedWithUnknownCodesLeftOut) {
    test::ScopedVariable all("LC_ALL", std::nullopt);
    test::ScopedVariable lang("LANG", std::string("en_US.UTF-8"));
    auto names = storeCountryNames({"us", "de", "zz", "d/", "at", "fr"});
    std::vector<std::string> shown;
    for (const auto& n : names) shown.push_back(n.name + "=" + n.code);
    EXPECT_EQ(shown, (std::vector<std::string>{"Austria=at", "France=fr", "Germany=de", "United States=us"}));
}

TEST(StoreCountryTest, TheStoreURLTakesTheStoresSchemeAndGenresNeedDigitIdentifiers) {
    EXPECT_EQ(PViTunesItem::affiliateProgramURLForURL("https://s.test/a://b"), "itms://s.test/a://b");
    EXPECT_FALSE(PViTunesItem::affiliateProgramURLForURL("s.test/a"));

    TempFolder folder;
    const std::string path = folder.path() + "/genres.plist";
    std::ofstream(path) << R"(<?xml version="1.0" encoding="UTF-8"?>
<plist version="1.0"><array>
<dict><key>name</key><string>Pop</string><key>identifier</key><string>14</string></dict>
<dict><key>name</key><string>Bad</string><key>identifier</key><string>../1</string></dict>
<dict><key>name</key><string>Rock</string><key>identifier</key><string>21</string></dict>
</array></plist>)";
    test::LogCapture log;
    auto genres = PViTunesGenre::genresInFile(path);
    ASSERT_EQ(genres.size(), 2u);
    EXPECT_EQ(genres[0]->name(), "Pop");
    EXPECT_EQ(genres[1]->identifier(), "21");
    EXPECT_EQ(log.count("Bad"), 1u);
    EXPECT_TRUE(PViTunesGenre::genresInFile(folder.path() + "/none.plist").empty());
    EXPECT_FALSE(PViTunesGenre::musicVideoGenres().empty());
    EXPECT_FALSE(shippedStoreCountryCodes().empty());
}

}  // namespace
}  // namespace mixlo
