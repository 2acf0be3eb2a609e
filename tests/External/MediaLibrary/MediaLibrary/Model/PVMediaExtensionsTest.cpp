// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaExtensions.h"

namespace mixlo {
namespace {

TEST(PVMediaExtensions, DurationTexts) {
    const std::pair<double, const char*> cases[] = {
        {59, "00:59"}, {3599, "59:59"},         {3600, "01:00:00"},     {3725.9, "01:02:05"}, {0, "00:00"},
        {-4, "00:00"}, {std::nan(""), "00:00"}, {1e300, "99999:59:59"}, {HUGE_VAL, "00:00"},
    };
    for (auto [seconds, text] : cases) EXPECT_EQ(durationText(seconds), text) << seconds;
    MediaItemRecord record;
    record.info.duration = 125.7;
    EXPECT_EQ(mediaItemDuration(*make<MusicItem>(record)), "02:05");
}

TEST(PVMediaExtensions, CollectionsReadTheirRepresentativeItem) {
    MediaItemRecord record;
    record.info.album = "LIVE";
    record.info.bpm = 128;
    auto album = make<MusicCollection>(1, "LIVE", std::vector<Ref<MusicItem>>{make<MusicItem>(record)});
    EXPECT_EQ(collectionAlbumTitle(*album), "LIVE");
    EXPECT_EQ(collectionBpm(*album), 128);
    auto empty = make<MusicCollection>();
    EXPECT_EQ(collectionAlbumTitle(*empty), "");
    EXPECT_EQ(collectionBpm(*empty), 0);
}

TEST(PVMediaExtensions, Iso8601IsUtcWhateverTheTimeZone) {
    const char* saved = std::getenv("TZ");
    std::string previous = saved ? saved : "";
    for (const char* zone : {"UTC", "Asia/Tokyo", "America/Los_Angeles"}) {
        ::setenv("TZ", zone, 1);
        ::tzset();
        EXPECT_EQ(iso8601String(Date{0}), "1970-01-01T00:00:00Z") << zone;
        EXPECT_EQ(iso8601String(Date{1700000000.75}), "2023-11-14T22:13:20Z") << zone;
    }
    // Dates no four-digit year can hold give an empty text.
    const std::pair<double, const char*> edges[] = {{253402300799.0, "9999-12-31T23:59:59Z"},
                                                    {-62135596800.0, "0001-01-01T00:00:00Z"},
                                                    {253402300800.0, ""},
                                                    {std::nan(""), ""},
                                                    {HUGE_VAL, ""},
                                                    {-HUGE_VAL, ""},
                                                    {1e300, ""},
                                                    {-1e19, ""}};
    for (auto [seconds, text] : edges) EXPECT_EQ(iso8601String(Date{seconds}), text) << seconds;
    if (saved)
        ::setenv("TZ", previous.c_str(), 1);
    else
        ::unsetenv("TZ");
    ::tzset();
}

}  // namespace
}  // namespace mixlo
