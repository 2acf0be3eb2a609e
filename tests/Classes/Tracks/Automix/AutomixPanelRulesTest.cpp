// SPDX-License-Identifier: GPL-3.0-or-later
// The automix panels' rules as tables: what the panel lists, what a picked
// source does, where the source pickers put their checkmark, the texts.
#include <gtest/gtest.h>

#include <cmath>

#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"

namespace mixlo {
namespace {

TEST(AutomixPanelRules, SectionsFollowMatchMode) {
    using R = AutomixPanelRow;
    EXPECT_EQ(automixPanelSections(false),
              (std::vector<std::vector<R>>{{R::Match, R::Queue, R::Source}, {R::Shuffle, R::Transition}}));
    EXPECT_EQ(automixPanelSections(true), (std::vector<std::vector<R>>{{R::Match}, {R::Transition}}));
    using A = AutomixMatchAccessory;
    struct Case {
        bool match, running, loading;
        A shows;
    } cases[] = {
        {true, true, false, A::ActiveLabel}, {true, true, true, A::ActiveLabel}, {true, false, true, A::Spinner},
        {false, true, true, A::Spinner},     {false, true, false, A::Switch},    {true, false, false, A::Switch},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automixMatchAccessory(c.match, c.running, c.loading), c.shows) << c.match << c.running << c.loading;
}

TEST(AutomixPanelRules, Texts) {
    EXPECT_EQ(automixSongCountText(0), "0 Songs");
    EXPECT_EQ(automixSongCountText(1), "1 Song");
    EXPECT_EQ(automixSongCountText(2), "2 Songs");
    EXPECT_EQ(collectionPickerDetail(1, false), "1 Song");
    EXPECT_EQ(collectionPickerDetail(1, true), "Smart Playlist");
    EXPECT_EQ(automixTransitionDetail("MXTransition", 3.0, false), "Crossfade \u2022 3 sec");
    EXPECT_EQ(automixTransitionDetail("MXBackspinTransition", 2.5, true),
              "Backspin \u2022 2.5 sec \u2022 Auto-Sync BPM");
    // A stored name of no known transition shows as stored; a broken duration as none.
    EXPECT_EQ(automixTransitionDetail("Whatever", -1, false), "Whatever \u2022 0 sec");
    EXPECT_EQ(automixTransitionDetail("MXTransition", std::nan(""), false), "Crossfade \u2022 0 sec");
}

TEST(AutomixPanelRules, APickedSource) {
    const Value none(kCollectionPickerNoneID), all(kCollectionPickerAllSongsID), playlist(std::int64_t(42));
    struct Case {
        std::int64_t currentGrouping;
        Value currentID;
        std::int64_t pickedGrouping;
        Value pickedID;
        bool empty;
        AutomixPick outcome;
    } cases[] = {
        // The source in use changes nothing, even when empty.
        {0, playlist, 0, playlist, false, AutomixPick::Unchanged},
        {0, playlist, 0, playlist, true, AutomixPick::Unchanged},
        // The same number in another grouping is another source.
        {0, playlist, 1, playlist, false, AutomixPick::Apply},
        {0, all, 0, playlist, true, AutomixPick::NoTracks},
        // "None" has no tracks and clears the source.
        {0, playlist, 0, none, true, AutomixPick::Apply},
        {2, Value("spotify:playlist:a"), 2, Value("spotify:playlist:b"), false, AutomixPick::Apply},
        {0, Value(), 0, all, false, AutomixPick::Apply},
    };
    for (const Case& c : cases)
        EXPECT_EQ(automixPickOutcome(c.currentGrouping, c.currentID, c.pickedGrouping, c.pickedID, c.empty), c.outcome)
            << c.currentID.description() << " -> " << c.pickedID.description();
}

TEST(AutomixPanelRules, PickerCheckmarks) {
    const Value none(kCollectionPickerNoneID), seven(std::int64_t(7));
    struct Case {
        int row;
        Value rowID, selectedID;
        std::int64_t selectedGrouping, shownGrouping;
        bool checked;
    } cases[] = {
        {2, seven, seven, 0, 0, true},
        // An album with the chosen playlist's number is not checked.
        {1, seven, seven, 0, 1, false},
        // "None" is checked in either grouping.
        {0, none, none, 0, 1, true},
        {3, Value::unsignedInteger(7), Value(std::int32_t(7)), 1, 1, true},
        {2, seven, Value(), 0, 0, false},
        {2, Value(), Value(), 0, 0, false},
        // A streaming playlist selected: nothing in the music library's picker.
        {2, Value("x"), Value("spotify:x"), 2, 0, false},
    };
    for (const Case& c : cases)
        EXPECT_EQ(collectionPickerRowIsChecked(c.row, c.rowID, c.selectedID, c.selectedGrouping, c.shownGrouping),
                  c.checked)
            << "row " << c.row;
    // Another source's grouping opens the playlists without a selection.
    CollectionPickerStart start = musicLibraryPickerStart(2, Value("spotify:x"));
    EXPECT_EQ(start.groupingType, 0);
    EXPECT_TRUE(start.selectedID.isNil());
    start = musicLibraryPickerStart(1, seven);
    EXPECT_EQ(start.groupingType, 1);
    EXPECT_EQ(start.selectedID, seven);
}

TEST(AutomixPanelRules, QueueToolbar) {
    using T = QueueToolbarItem;
    EXPECT_EQ(automixQueueToolbar(false, 0), (std::vector<T>{T::FlexibleSpace, T::Count, T::FlexibleSpace, T::Add}));
    EXPECT_EQ(automixQueueToolbar(false, 3),
              (std::vector<T>{T::Edit, T::FlexibleSpace, T::Count, T::FlexibleSpace, T::Add}));
    EXPECT_EQ(automixQueueToolbar(true, 3), (std::vector<T>{T::Done, T::FlexibleSpace, T::Clear}));
}

}  // namespace
}  // namespace mixlo
