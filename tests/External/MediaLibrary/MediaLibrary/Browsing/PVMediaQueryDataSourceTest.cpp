// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueryDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/Clock.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

const std::vector<test::FixtureSong> kSongs{
    {"apple", "X", 3, Value(120)},  {"Apple", "Y", 1}, {"7 Nation", "X", 2, Value(90)}, {"", "Y", 5, Value(121)},
    {"banana", "X", 4, Value(119)}, {"Élan", "X", 6},
};

class DataSourceTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = test::libraryWithSongs(folder_.path(), kSongs);
        ASSERT_TRUE(library_);
    }
    // Runs the main loop until the data source has handed over.
    void waitLoaded(PVMediaDataSource& source) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return source.state() == PVMediaDataSource::StateLoaded; }, 30));
    }
    Ref<PVMediaQueryDataSource> songs() {
        auto source = make<PVMediaQueryDataSource>(MediaGrouping::Title, std::vector<MediaPredicate>{}, library_);
        states_ = source->observe("state", ObservingNew,
                                  [this](const Change& c) { states_seen_.push_back(c.newValue.intValue()); });
        return source;
    }
    std::vector<std::string> headers(const PVMediaDataSource& source) {
        std::vector<std::string> out;
        for (std::size_t s = 0; s < source.numberOfSections(); ++s)
            out.push_back(source.titleForHeaderInSection(s).value_or("<nil>") + "/" +
                          std::to_string(source.numberOfRowsInSection(s)));
        return out;
    }

    test::TestHome home_;
    TempFolder folder_;
    Ref<MusicLibrary> library_;
    Ref<Observation> states_;
    std::vector<int> states_seen_;
};

TEST_F(DataSourceTest, SectionsAndIndexForEachSort) {
    struct Case {
        std::string label;
        std::optional<PVMediaSortDescriptor> sort;
        bool sectionsWhenSorted;
        std::vector<std::string> titles, headers;
        std::optional<std::vector<std::string>> index;
    };
    const std::vector<Case> cases{
        {"unsorted: A to Z, then #",
         std::nullopt,
         false,
         {"apple", "Apple", "banana", "Élan", "", "7 Nation"},
         {"A/2", "B/1", "E/1", "#/2"},
         std::vector<std::string>{"A", "B", "E", "#"}},
        {"title",
         PVMediaSortDescriptor{"title", true},
         true,
         {"", "7 Nation", "apple", "Apple", "banana", "Élan"},
         {"<nil>/1", "<nil>/1", "<nil>/2", "<nil>/1", "<nil>/1"},
         std::vector<std::string>{"", "7", "A", "B", "É"}},
        {"tempo: 119 to 121 rounded apart, unknown last",
         PVMediaSortDescriptor{"bpm", true},
         true,
         {"7 Nation", "banana", "apple", "", "Apple", "Élan"},
         {"<nil>/1", "<nil>/1", "<nil>/1", "<nil>/1", "<nil>/2"},
         std::vector<std::string>{"90", "119", "120", "121", ""}},
        {"time: no sections",
         PVMediaSortDescriptor{"time", false},
         false,
         {"Élan", "", "banana", "apple", "7 Nation", "Apple"},
         {"<nil>/6"},
         std::vector<std::string>{}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        auto source = songs();
        source->setSortDescriptor(c.sort);
        source->setDisplaySectionsWhenSorted(c.sectionsWhenSorted);
        source->load();
        waitLoaded(*source);
        EXPECT_EQ(test::titlesOf(source->items()), c.titles);
        EXPECT_EQ(test::titlesOf(source->representativeItems()), c.titles);
        EXPECT_EQ(headers(*source), c.headers);
        auto index = source->sectionIndexTitles();
        EXPECT_EQ(index.value_or(std::vector<std::string>{}), *c.index);
        // The last row of the last section is the last song; one beyond is nothing.
        int last = static_cast<int>(source->numberOfSections()) - 1;
        int rows = static_cast<int>(source->numberOfRowsInSection(static_cast<std::size_t>(last)));
        EXPECT_EQ(source->indexInItemsArrayForIndexPath({last, rows - 1}), kSongs.size() - 1);
        EXPECT_EQ(source->indexInItemsArrayForIndexPath({last, rows}), PVMediaDataSource::kNotFound);
        EXPECT_FALSE(source->entityAtIndexPath({last + 1, 0}));
    }
}

TEST_F(DataSourceTest, StatesAndEmptyLists) {
    auto source = songs();
    source->load();
    EXPECT_EQ(source->numberOfSections(), 0u);  // nothing shown while the first load runs
    waitLoaded(*source);
    source->load();
    EXPECT_EQ(source->state(), PVMediaDataSource::StateReloading);
    waitLoaded(*source);
    EXPECT_EQ(states_seen_, (std::vector<int>{1, 2, 3, 2}));

    // An empty list, sorted with sections: no sections, one section of no rows.
    auto none = make<PVMediaQueryDataSource>(
        MediaGrouping::Title, std::vector<MediaPredicate>{MediaPredicate::equal("title", "none")}, library_);
    none->setSortDescriptor(PVMediaSortDescriptor{"title", true});
    none->setDisplaySectionsWhenSorted(true);
    none->load();
    waitLoaded(*none);
    EXPECT_FALSE(none->sections());
    EXPECT_EQ(none->numberOfSections(), 1u);
    EXPECT_EQ(none->numberOfRowsInSection(0), 0u);
}

// A result that arrives after a newer load started is dropped whole: only
// the newer one shows, and the state reads "reloading" until it does.
TEST_F(DataSourceTest, AStaleResultIsDropped) {
    auto source = songs();
    source->load();
    PVMediaDataSource::queue().waitUntilAllOperationsAreFinished();  // its result is posted, not yet taken
    source->setSortDescriptor(PVMediaSortDescriptor{"time", true});
    source->load();
    EXPECT_EQ(source->state(), PVMediaDataSource::StateReloading);
    waitLoaded(*source);
    RunLoop::main().runOnce();
    EXPECT_EQ(test::titlesOf(source->items()).front(), "Apple");  // the time sort's first
    EXPECT_EQ(states_seen_, (std::vector<int>{1, 3, 2}));
}

// A data source gone while its load runs is simply not updated; the worker
// sorting by key reads the key order setting while the main thread changes it.
TEST_F(DataSourceTest, DestroyedWhileLoading) {
    for (int i = 0; i < 20; ++i) {
        auto source = make<PVMediaQueryDataSource>(MediaGrouping::Title, std::vector<MediaPredicate>{}, library_);
        source->setSortDescriptor(PVMediaSortDescriptor{"key", i % 2 == 0});
        source->setDisplaySectionsWhenSorted(true);
        source->load();
        UserDefaults::standard().setObject(Value(i % 3 == 0), kMXSortKeysInCircleOfFifth);
    }
    PVMediaDataSource::queue().waitUntilAllOperationsAreFinished();
    RunLoop::main().runOnce();
}

TEST_F(DataSourceTest, ReloadsAfterLibraryChangesAndTheCloudSetting) {
    auto clock = std::make_shared<ManualClock>();
    RunLoop::main().setClock(clock);
    auto source = songs();
    source->registerForMediaLibraryChanges();
    source->load();
    waitLoaded(*source);
    states_seen_.clear();

    // Off: a change only marks the list stale.
    NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification, library_.get());
    EXPECT_TRUE(source->requiresReload());
    RunLoop::main().advance(10);
    EXPECT_TRUE(states_seen_.empty());

    // On: three changes 1 s apart reload once, 5 s after the last.
    source->setShouldAutoReloadWhenMediaLibraryChanges(true);
    for (int i = 0; i < 3; ++i) {
        NotificationCenter::defaultCenter().post(kMusicLibraryDidChangeNotification, library_.get());
        RunLoop::main().advance(1);
    }
    RunLoop::main().advance(3.9);
    EXPECT_TRUE(states_seen_.empty());
    RunLoop::main().advance(0.2);
    EXPECT_EQ(states_seen_, (std::vector<int>{3}));
    EXPECT_FALSE(source->requiresReload());
    waitLoaded(*source);

    // The cloud setting reloads at once, whatever auto reload says.
    source->setShouldAutoReloadWhenMediaLibraryChanges(false);
    states_seen_.clear();
    UserDefaults::standard().setObject(Value(true), kPVMediaHideiTunesMatchItems);
    EXPECT_EQ(states_seen_, (std::vector<int>{3}));
    waitLoaded(*source);
    EXPECT_EQ(source->items().size(), kSongs.size());  // nothing here lives only in a cloud
    RunLoop::main().setClock(nullptr);
}

// A list of groups hands over its groups; its songs (the query's items, in
// the groups' order) are read when asked for, and a reload reads them anew.
TEST_F(DataSourceTest, AGroupedListsSongsAreTheQuerysItemsInListOrder) {
    auto artists = make<PVMediaQueryDataSource>(MediaGrouping::Artist, std::vector<MediaPredicate>{}, library_);
    artists->load();
    waitLoaded(*artists);
    EXPECT_EQ(headers(*artists), (std::vector<std::string>{"X/1", "Y/1"}));
    const std::vector<std::string> inOrder{"7 Nation", "apple", "banana", "Élan", "", "Apple"};
    EXPECT_EQ(test::titlesOf(artists->representativeItems()), inOrder);

    // The detail of an artist: one section per album, its rows read through the songs.
    auto detail = make<PVMediaQueryDataSource>(
        MediaGrouping::Album, std::vector<MediaPredicate>{MediaPredicate::equal("artist", "Y")}, library_);
    detail->setSectionMode(1);
    detail->load();
    waitLoaded(*detail);
    EXPECT_EQ(detail->indexInItemsArrayForIndexPath({0, 0}), 0u);

    library_->index().writeRecord(test::makeSong({"Zebra", "Y", 2}, 99)->record());
    ASSERT_TRUE(library_->index().waitUntilIdle(60));
    artists->load();
    waitLoaded(*artists);
    EXPECT_EQ(test::titlesOf(artists->representativeItems()).back(), "Zebra");
}

TEST_F(DataSourceTest, CollectionSortedAndInOrder) {
    auto artists = MusicQuery({}, MediaGrouping::Artist).collections(library_.get());
    ASSERT_EQ(artists.size(), 2u);
    auto source = make<PVMediaCollectionDataSource>(artists[0]);  // "X"
    source->load();
    waitLoaded(*source);
    EXPECT_EQ(test::titlesOf(source->items()), (std::vector<std::string>{"7 Nation", "apple", "banana", "Élan"}));
    EXPECT_FALSE(source->sectionIndexTitles());
    source->setSortDescriptor(PVMediaSortDescriptor{"bpm", false});
    source->setDisplaySectionsWhenSorted(true);
    source->load();
    EXPECT_EQ(source->state(), PVMediaDataSource::StateLoading);
    waitLoaded(*source);
    EXPECT_EQ(test::titlesOf(source->items()), (std::vector<std::string>{"apple", "banana", "7 Nation", "Élan"}));
    EXPECT_EQ(source->sectionIndexTitles(), (std::vector<std::string>{"120", "119", "90", ""}));
    EXPECT_EQ(source->indexPathOfItemWithValue(Value("7 Nation"), "title"), (IndexPath{2, 0}));
    EXPECT_EQ(source->indexInItemsArrayForIndexPath({1, 0}), 1u);
}

}  // namespace
}  // namespace mixlo
