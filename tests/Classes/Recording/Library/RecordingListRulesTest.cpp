// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Recording/Library/RecordingListRules.h"

namespace mixlo {
namespace {

using namespace RecordingListRules;

Recordings list(std::initializer_list<const char*> paths) {
    Recordings result;
    for (const char* p : paths) result.push_back(make<QORecording>(p));
    return result;
}

std::vector<std::string> names(const Recordings& recordings) {
    std::vector<std::string> result;
    for (const auto& r : recordings) result.push_back(r->name());
    return result;
}

TEST(RecordingListRules, VideoIsAMovExtensionInAnyCase) {
    for (auto [path, video] : std::initializer_list<std::pair<const char*, bool>>{{"/d/x.mov", true},
                                                                                  {"/d/x.MOV", true},
                                                                                  {"/d/x.Mov", true},
                                                                                  {"/d/xmov", false},
                                                                                  {"/d/x.mov.wav", false},
                                                                                  {"mov", false},
                                                                                  {"", false}}) {
        SCOPED_TRACE(path);
        EXPECT_EQ(isVideoRecordingPath(path), video);
    }
    const Recordings all = list({"/d/a.wav", "/d/b.MOV", "/d/c.m4a", "/d/d.mov"});
    EXPECT_EQ(names(filtered(all, 0)), (std::vector<std::string>{"a", "c"}));
    EXPECT_EQ(names(filtered(all, 1)), (std::vector<std::string>{"b", "d"}));
    EXPECT_EQ(contentModeShowingNewest(all), 0);
    EXPECT_EQ(contentModeShowingNewest(list({"/d/b.MOV", "/d/a.wav"})), 1);
    EXPECT_EQ(contentModeShowingNewest({}), 0);
}

TEST(RecordingListRules, RowsAnimateOnlyWhenANonEmptyListChangesLength) {
    const Recordings five = list({"/d/1.wav", "/d/2.wav", "/d/3.wav", "/d/4.wav", "/d/5.wav"});
    Recordings six = list({"/d/new.wav"});
    six.insert(six.end(), five.begin(), five.end());

    ListChange grown = listChange(five, six);
    EXPECT_FALSE(grown.reload);
    EXPECT_EQ(grown.insertedRows, std::vector<int>{0});
    EXPECT_TRUE(grown.deletedRows.empty());
    EXPECT_EQ(grown.delta, 1);

    ListChange shrunk = listChange(six, list({"/d/new.wav", "/d/1.wav", "/d/3.wav", "/d/4.wav", "/d/5.wav"}));
    EXPECT_FALSE(shrunk.reload);
    EXPECT_EQ(shrunk.deletedRows, std::vector<int>{2});
    EXPECT_EQ(shrunk.delta, -1);

    struct Case {
        const char* what;
        std::optional<Recordings> oldList;
        Recordings newList;
    };
    for (const Case& c : {Case{"no old list", std::nullopt, five}, Case{"same length", five, five},
                          Case{"from empty", Recordings{}, five}, Case{"last one deleted", list({"/d/1.wav"}), {}},
                          Case{"a row listed twice", list({"/d/1.wav"}), list({"/d/1.wav", "/d/1.wav"})}}) {
        SCOPED_TRACE(c.what);
        ListChange change = listChange(c.oldList, c.newList);
        EXPECT_TRUE(change.reload);
        EXPECT_EQ(change.delta, 0);
        EXPECT_TRUE(change.insertedRows.empty() && change.deletedRows.empty());
    }
}

}  // namespace
}  // namespace mixlo
