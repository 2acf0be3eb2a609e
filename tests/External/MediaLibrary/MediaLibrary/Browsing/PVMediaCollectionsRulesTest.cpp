// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionDataSource.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueryDataSource.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// Two artists over three albums (one holding a quote-laden artist whose
// name must reach the query as a value), two genres and a song without tags.
const std::vector<test::FixtureSong> kSongs{
    {"Anchor", "Alma", 1, {}, {}, "Tides", "Folk"},
    {"Beacon", "Alma", 1, {}, {}, "Tides", "Folk"},
    {"Cinder", "Alma", 1, {}, {}, "Embers", "Rock"},
    {"Drift", "O'Brien \"x\"", 1, {}, {}, "Quotes'; DROP TABLE items; --", "Rock"},
    {"Echo", "", 1},
};

class CollectionsRulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        library_ = test::libraryWithSongs(folder_.path(), kSongs);
        ASSERT_TRUE(library_);
    }
    void waitLoaded(PVMediaDataSource& source) {
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return source.state() == PVMediaDataSource::StateLoaded; }, 30));
    }
    // The master list's collection named `name`.
    Ref<Object> collectionNamed(MediaGrouping grouping, const std::string& name) {
        for (const Ref<MusicCollection>& c : library_->collections(grouping))
            if (c->name() == name) return c;
        return nullptr;
    }

    TempFolder folder_;
    Ref<MusicLibrary> library_;
};

TEST(CollectionsRules, TheMasterColumnIsSizedByIdiomAndScreenWidth) {
    struct Case {
        UserInterfaceIdiom idiom;
        double screen, width;
    } cases[] = {
        {UserInterfaceIdiom::Phone, 736, 200},  {UserInterfaceIdiom::Unspecified, 1024, 200},
        {UserInterfaceIdiom::Pad, 1024, 250},   {UserInterfaceIdiom::Pad, 768, 250},
        {UserInterfaceIdiom::Pad, 1024.5, 300}, {UserInterfaceIdiom::Pad, 1280, 300},
    };
    for (const Case& c : cases) EXPECT_EQ(collectionsMasterWidth(c.idiom, c.screen), c.width) << c.screen;
}

TEST_F(CollectionsRulesTest, EachKindTurnsTheChosenCollectionIntoItsSongs) {
    struct Case {
        PVMediaCollectionsKind kind;
        MediaGrouping grouping;
        std::string name, title;
        std::vector<std::string> songs, headers;
    } cases[] = {
        {PVMediaCollectionsKind::Artists,
         MediaGrouping::Artist,
         "Alma",
         "Alma",
         {"Cinder", "Anchor", "Beacon"},
         {"Embers", "Tides"}},
        {PVMediaCollectionsKind::Artists,
         MediaGrouping::Artist,
         "O'Brien \"x\"",
         "O'Brien \"x\"",
         {"Drift"},
         {"Quotes'; DROP TABLE items; --"}},
        {PVMediaCollectionsKind::Albums, MediaGrouping::Album, "Tides", "Tides", {"Anchor", "Beacon"}, {}},
        {PVMediaCollectionsKind::Genres, MediaGrouping::Genre, "Rock", "Rock", {"Cinder", "Drift"}, {"C", "D"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        Ref<Object> entity = collectionNamed(c.grouping, c.name);
        ASSERT_TRUE(entity);
        auto detail = collectionDetail(c.kind, entity, library_);
        ASSERT_TRUE(detail);
        EXPECT_EQ(detail->title, c.title);
        EXPECT_EQ(detail->representedCollection, entity);
        detail->dataSource->load();
        waitLoaded(*detail->dataSource);
        std::vector<Ref<Object>> rows;
        const PVMediaDataSource& songs = *detail->dataSource;
        for (std::size_t s = 0; s < songs.numberOfSections(); ++s)
            for (std::size_t r = 0; r < songs.numberOfRowsInSection(s); ++r)
                rows.push_back(songs.entityAtIndexPath({static_cast<int>(s), static_cast<int>(r)}));
        EXPECT_EQ(test::titlesOf(rows), c.songs);
        std::vector<std::string> headers;
        for (std::size_t s = 0; detail->dataSource->displaySections() && s < detail->dataSource->numberOfSections();
             ++s)
            headers.push_back(detail->dataSource->titleForHeaderInSection(s).value_or("<nil>"));
        EXPECT_EQ(headers, c.headers);
    }
    EXPECT_EQ(library_->items().size(), kSongs.size()) << "the quoted names changed nothing in the index";
}

TEST_F(CollectionsRulesTest, NoEntityGivesAnEmptyDetailAndANamelessArtistOrGenreNone) {
    for (auto kind : {PVMediaCollectionsKind::Artists, PVMediaCollectionsKind::Albums, PVMediaCollectionsKind::Genres,
                      PVMediaCollectionsKind::Playlists}) {
        auto detail = collectionDetail(kind, nullptr, library_);
        ASSERT_TRUE(detail);
        detail->dataSource->load();
        waitLoaded(*detail->dataSource);
        EXPECT_TRUE(detail->dataSource->items().empty());
        EXPECT_FALSE(detail->representedCollection);
    }
    // The untagged song's artist and genre rows carry no name to filter by.
    auto nameless = make<MusicCollection>(9, "", std::vector<Ref<MusicItem>>{test::makeSong({"Echo"}, 5)});
    EXPECT_FALSE(collectionDetail(PVMediaCollectionsKind::Artists, nameless, library_));
    EXPECT_FALSE(collectionDetail(PVMediaCollectionsKind::Genres, nameless, library_));
    // A playlist lists its own songs in its own order.
    auto playlist = make<MusicCollection>(
        7, "Set", std::vector<Ref<MusicItem>>{test::makeSong({"Zed"}, 1), test::makeSong({"Abe"}, 2)});
    auto detail = collectionDetail(PVMediaCollectionsKind::Playlists, playlist, library_);
    ASSERT_TRUE(detail);
    EXPECT_EQ(detail->title, "Set");
    detail->dataSource->load();
    waitLoaded(*detail->dataSource);
    EXPECT_EQ(test::titlesOf(detail->dataSource->items()), (std::vector<std::string>{"Zed", "Abe"}));
}

TEST_F(CollectionsRulesTest, TheDefaultSelectionPrefersTheLastChosenRowTheListStillHolds) {
    auto artists = make<PVMediaQueryDataSource>(MediaGrouping::Artist, std::vector<MediaPredicate>{}, library_);
    artists->load();
    waitLoaded(*artists);
    ASSERT_GE(artists->numberOfSections(), 2u);
    const IndexPath second{1, 0};
    EXPECT_EQ(collectionsDefaultSelection(*artists, second), second);
    EXPECT_EQ(collectionsDefaultSelection(*artists, IndexPath{0, 40}), (IndexPath{0, 0}));
    EXPECT_EQ(collectionsDefaultSelection(*artists, std::nullopt), (IndexPath{0, 0}));
    auto empty = make<PVMediaCollectionDataSource>(nullptr);
    empty->load();
    waitLoaded(*empty);
    EXPECT_EQ(collectionsDefaultSelection(*empty, second), std::nullopt);
}

TEST(CollectionsRules, TheSavedSelectionReadsBackAndDamagedStateCountsAsAbsent) {
    EXPECT_EQ(selectedPathFromState(stateWithSelectedPath(IndexPath{2, 5})), (IndexPath{2, 5}));
    EXPECT_EQ(selectedPathFromState(stateWithSelectedPath(std::nullopt)), std::nullopt);
    auto archive = [](Value path) {
        return Value(
            PropertyList::toData(Value(Dictionary{{"selectedPath", std::move(path)}}), PropertyList::Format::Binary));
    };
    const Value hostile[] = {
        Value(),
        Value("selectedPath"),
        Value(Data{0, 1, 2, 0xff}),
        Value(PropertyList::toData(Value(Array{Value(1), Value(2)}), PropertyList::Format::Binary)),
        archive(Value("0,1")),
        archive(Value(Array{Value(std::int64_t{1})})),
        archive(Value(Array{Value(std::int64_t{-1}), Value(std::int64_t{0})})),
        archive(Value(Array{Value(1.5), Value(std::int64_t{0})})),
        archive(Value(Array{Value(true), Value(std::int64_t{0})})),
        archive(Value(Array{Value(std::int64_t{0}), Value(std::int64_t{1} << 40)})),
    };
    for (const Value& state : hostile) EXPECT_EQ(selectedPathFromState(state), std::nullopt) << state.description();
}

}  // namespace
}  // namespace mixlo
