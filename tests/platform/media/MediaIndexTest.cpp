// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <atomic>
#include <filesystem>
#include <map>
#include <set>
#include <thread>

#include "platform/media/MediaIndex.h"
#include "platform/media/MediaText.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/Value.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

using test::FixtureTags;
using test::makeMediaFile;

struct FixtureFile {
    std::string path;  // relative to the music folder
    int seconds;
    FixtureTags tags;
    std::string title;  // as indexed
    std::uint32_t mediaType;
};

const std::vector<FixtureFile>& fixtureFiles() {
    static const std::vector<FixtureFile> files{
        {"a/live one.mp3", 2, {"Crazy", "Beyoncé", "LIVE", "Pop", 1, 120, true}, "Crazy", kMediaTypeAudio},
        {"a/two.m4a", 1, {"Hunter", "Björk", "Homogenic", "Electronic", 1, 95, true}, "Hunter", kMediaTypeAudio},
        {"a/three.flac", 1, {"Halo", "Beyoncé", "LIVE", "Pop", 2, 128, true}, "Halo", kMediaTypeAudio},
        {"a/b/four.ogg", 3, {"Joga", "Björk", "Homogenic", "Electronic", 2, 0}, "Joga", kMediaTypeAudio},
        {"a/b/five.aiff",
         1,
         {"Bass and Drum", "DJ Ab", "Beats", "Drum & Bass", 1, 174},
         "Bass and Drum",
         kMediaTypeAudio},
        {"a/b/c/untagged tone.wav", 2, {}, "untagged tone", kMediaTypeAudio},
        {"a/b/c/seven.mp3", 1, {"Seven", "Quotes \"AND\" Co", "NEAR(1)", "Rock", 7, 0}, "Seven", kMediaTypeAudio},
        {"a/b/c/eight.wav", 1, {"Eight", "Beyoncé", "LIVE", "Pop", 3, 0}, "Eight", kMediaTypeAudio},
        {"clip.mp4", 1, {}, "clip", kMediaTypeVideo},
        {"d/nine.mp3", 1, {"Nine", "Zed", "Nines", "Jazz", 1, 90}, "Nine", kMediaTypeAudio},
        {"d/ten.flac", 1, {"Ten", "Zed", "Nines", "Jazz", 2, 0}, "Ten", kMediaTypeAudio},
        {"d/e/eleven.ogg", 1, {"Eleven", "Zed", "Nines", "Jazz", 3, 0}, "Eleven", kMediaTypeAudio},
        {"d/e/twelve.m4a", 1, {"Twelve", "Yo", "Twelves", "Soul", 1, 0}, "Twelve", kMediaTypeAudio},
        {"d/e/f/thirteen.wav", 1, {"Thirteen", "Yo", "Twelves", "Soul", 2, 0}, "Thirteen", kMediaTypeAudio},
        {"d/e/f/fourteen.mp3", 1, {"Fourteen", "Yo", "Twelves", "Soul", 3, 0}, "Fourteen", kMediaTypeAudio},
        {"d/e/f/fifteen.aiff", 1, {"Fifteen", "Yo", "Twelves", "Soul", 4, 0}, "Fifteen", kMediaTypeAudio},
        {"bad\xff name.mp3", 1, {}, "bad\xEF\xBF\xBD name", kMediaTypeAudio},
    };
    return files;
}

// The music folder of the tests that only read: made and indexed once.
class IndexedFolder : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        folder_ = new TempFolder();
        music_ = *folder_ / "Music";
        for (const auto& f : fixtureFiles()) makeMediaFile(music_ + "/" + f.path, f.seconds, f.tags);
        // Shapes the walk must survive.
        makeMediaFile(music_ + "/a/.hidden.mp3", 1, {"Hidden"});
        ASSERT_EQ(::mkfifo((music_ + "/a/pipe.mp3").c_str(), 0644), 0);
        std::filesystem::create_directory_symlink("..", music_ + "/a/b/up");            // a loop
        std::filesystem::create_directory_symlink("d/e", music_ + "/linked");           // a folder twice
        std::filesystem::create_directory_symlink(music_ + "/a", music_ + "/d/e/f/g");  // a loop, absolute
        writeTextFile(music_ + "/a/list.m3u8",
                      "#EXTM3U\n#PLAYLIST:Road Trip\n"
                      "three.flac\n"
                      "missing.mp3\n"
                      "../d/nine.mp3\n"
                      "/etc/passwd\n"
                      "http://example.invalid/remote.mp3\n"
                      "file://" +
                          music_ +
                          "/a/b/four.ogg\n"
                          "live one.mp3\n");
        database_ = *folder_ / "caches/MediaIndex.sqlite";
        Ref<Error> error;
        index_ = MediaIndex::open(database_, &error).release();
        ASSERT_TRUE(index_) << error->description();
        index_->addRoot(music_, MediaRootKind::Music);
        index_->rescanAll();
        ASSERT_TRUE(index_->waitUntilIdle(120));
    }
    static void TearDownTestSuite() {
        delete index_;
        delete folder_;
    }

    static std::map<std::string, MediaItemRecord> byRelativePath() {
        std::map<std::string, MediaItemRecord> out;
        for (auto& item : index_->items({})) out[item.path.substr(music_.size() + 1)] = item;
        return out;
    }

    static TempFolder* folder_;
    static std::string music_, database_;
    static MediaIndex* index_;
};

TempFolder* IndexedFolder::folder_ = nullptr;
std::string IndexedFolder::music_, IndexedFolder::database_;
MediaIndex* IndexedFolder::index_ = nullptr;

TEST_F(IndexedFolder, EveryFileIsIndexedWithItsTagsAndTheContainersDuration) {
    auto items = byRelativePath();
    for (const auto& f : fixtureFiles()) {
        SCOPED_TRACE(f.path);
        auto it = items.find(f.path);
        ASSERT_NE(it, items.end());
        const MediaItemRecord& item = it->second;
        EXPECT_EQ(item.info.title, f.title);
        EXPECT_EQ(item.info.artist, f.tags.artist);
        EXPECT_EQ(item.info.album, f.tags.album);
        EXPECT_EQ(item.info.genre, f.tags.genre);
        EXPECT_EQ(item.info.track, f.tags.track);
        EXPECT_EQ(item.info.bpm, f.tags.bpm);
        EXPECT_EQ(item.info.sampleRate, test::kFixtureSampleRate);
        EXPECT_EQ(item.mediaType, f.mediaType);
        EXPECT_EQ(item.info.hasArtwork, f.tags.picture);
        EXPECT_NEAR(item.info.duration, test::ffprobeDuration(music_ + "/" + f.path), 0.05);
        EXPECT_GT(item.info.bitRate, 0);
    }
}

TEST_F(IndexedFolder, TheWalkSkipsHiddenFilesAndPipesAndWalksEachFolderOnce) {
    auto items = byRelativePath();
    std::set<std::string> expected, indexed;
    for (const auto& f : fixtureFiles()) expected.insert(f.path);
    for (const auto& [path, item] : items) indexed.insert(path);
    // The linked folder d/e is reached twice and the loops lead back to
    // walked folders: its files are listed once, under their own path.
    EXPECT_EQ(indexed, expected);
    std::set<std::uint64_t> ids;
    for (const auto& [path, item] : items) ids.insert(item.persistentID);
    EXPECT_EQ(ids.size(), items.size());
}

TEST_F(IndexedFolder, APathThatIsNotUtf8KeepsItsBytes) {
    auto items = byRelativePath();
    const MediaItemRecord& item = items.at("bad\xff name.mp3");
    EXPECT_EQ(item.name, "bad\xEF\xBF\xBD name.mp3");
    std::string fromURL = Url::fileURL(item.path).path();
    EXPECT_EQ(fromURL, music_ + "/bad\xff name.mp3");
    EXPECT_EQ(test::shell("cmp -s " + test::shellQuoted(fromURL) + " " + test::shellQuoted(item.path)), 0);
}

TEST_F(IndexedFolder, APlaylistListsItsIndexedEntriesInFileOrder) {
    auto lists = index_->collections(MediaGrouping::Playlist, {});
    ASSERT_EQ(lists.size(), 1u);
    EXPECT_EQ(lists[0].name, "Road Trip");
    std::vector<std::string> titles;
    for (const auto& item : lists[0].items) titles.push_back(item.info.title);
    // The missing file, the file outside the folder and the remote entry are dropped.
    EXPECT_EQ(titles, (std::vector<std::string>{"Halo", "Nine", "Joga", "Crazy"}));
}

TEST_F(IndexedFolder, CollectionsGroupByAlbumArtistAndGenre) {
    struct Case {
        MediaGrouping grouping;
        std::size_t count;
        std::string name;
        std::vector<std::string> titles;  // in the collection's order
    };
    const Case cases[] = {
        {MediaGrouping::Album, 7, "LIVE", {"Crazy", "Halo", "Eight"}},
        {MediaGrouping::Artist, 7, "Beyoncé", {"Crazy", "Eight", "Halo"}},
        {MediaGrouping::Genre, 7, "Soul", {"Fifteen", "Fourteen", "Thirteen", "Twelve"}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Untagged files form one collection with no name.
        auto collections = index_->collections(c.grouping, {MediaPredicate::mediaType(kMediaTypeAnyAudio)});
        EXPECT_EQ(collections.size(), c.count);
        auto it = std::find_if(collections.begin(), collections.end(), [&](auto& x) { return x.name == c.name; });
        ASSERT_NE(it, collections.end());
        std::vector<std::string> titles;
        for (const auto& item : it->items) titles.push_back(item.info.title);
        EXPECT_EQ(titles, c.titles);
        EXPECT_NE(it->persistentID, 0u);
    }
}

// A group list read without its items names the same groups, in the same
// order and with the same counts, as the full collections; each group's
// items come on their own in the collection's order.
TEST_F(IndexedFolder, GroupListsMatchTheCollectionsWithoutReadingTheItems) {
    const std::vector<MediaPredicate> filters[] = {{},
                                                   {MediaPredicate::mediaType(kMediaTypeAnyAudio)},
                                                   {MediaPredicate::contains("title", "e")},
                                                   {MediaPredicate::equal("genre", "nothing")}};
    for (MediaGrouping grouping : {MediaGrouping::Album, MediaGrouping::Artist, MediaGrouping::Genre}) {
        for (const auto& predicates : filters) {
            SCOPED_TRACE(testing::Message() << static_cast<int>(grouping) << " with " << predicates.size());
            auto collections = index_->collections(grouping, predicates);
            auto groups = index_->groups(grouping, predicates);
            ASSERT_EQ(groups.size(), collections.size());
            for (std::size_t i = 0; i < groups.size(); ++i) {
                EXPECT_EQ(groups[i].persistentID, collections[i].persistentID);
                EXPECT_EQ(groups[i].name, collections[i].name);
                EXPECT_EQ(groups[i].count, collections[i].items.size());
                std::vector<std::string> expected, found;
                for (const auto& item : collections[i].items) expected.push_back(item.path);
                for (const auto& item : index_->groupItems(grouping, groups[i].persistentID, predicates))
                    found.push_back(item.path);
                EXPECT_EQ(found, expected);
            }
        }
    }
    EXPECT_TRUE(index_->groups(MediaGrouping::Playlist, {}).empty());
}

TEST_F(IndexedFolder, PredicatesSelectItems) {
    struct Case {
        std::string label;
        std::vector<MediaPredicate> predicates;
        std::vector<std::string> titles;  // by folded title
    };
    const Case cases[] = {
        {"equal artist", {MediaPredicate::equal("artist", "Beyoncé")}, {"Crazy", "Eight", "Halo"}},
        {"equal is exact", {MediaPredicate::equal("artist", "beyonce")}, {}},
        {"contains folds case and marks", {MediaPredicate::contains("artist", "beyonce")}, {"Crazy", "Eight", "Halo"}},
        {"contains a short word", {MediaPredicate::contains("title", "ee")}, {"Fifteen", "Fourteen", "Thirteen"}},
        {"contains inside a word", {MediaPredicate::contains("albumTitle", "omog")}, {"Hunter", "Joga"}},
        {"contains LIKE characters literally", {MediaPredicate::contains("genre", "%")}, {}},
        {"equal number", {MediaPredicate::equal("bpm", std::int64_t{174})}, {"Bass and Drum"}},
        {"two predicates",
         {MediaPredicate::equal("albumTitle", "LIVE"), MediaPredicate::contains("title", "o")},
         {"Halo"}},
        {"videos", {MediaPredicate::mediaType(kMediaTypeAnyVideo)}, {"clip"}},
        {"not cloud items",
         {MediaPredicate::equal("isCloudItem", std::int64_t{0}), MediaPredicate::equal("genre", "Jazz")},
         {"Eleven", "Nine", "Ten"}},
        {"unknown property", {MediaPredicate::equal("nonsense", "x")}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> titles;
        for (const auto& item : index_->items(c.predicates)) titles.push_back(item.info.title);
        EXPECT_EQ(titles, c.titles);
    }
    EXPECT_EQ(index_->items({MediaPredicate::mediaType(kMediaTypeAnyAudio)}).size(), fixtureFiles().size() - 1);
    EXPECT_EQ(index_->items({MediaPredicate::mediaType(kMediaTypeAny)}).size(), fixtureFiles().size());
}

TEST_F(IndexedFolder, ItemsAreFoundByPersistentIDAndTheDatabaseIsSound) {
    for (const auto& item : index_->items({})) {
        auto found = index_->item(item.persistentID);
        ASSERT_TRUE(found);
        EXPECT_EQ(found->path, item.path);
    }
    EXPECT_FALSE(index_->item(12345));
    EXPECT_EQ(test::integrityCheck(database_), "ok");
}

TEST_F(IndexedFolder, SearchFindsEveryWordInAnyAttribute) {
    struct Case {
        std::string label;
        MediaSearchRequest request;
        std::vector<std::string> titles;  // sorted
    };
    const Case cases[] = {
        {"album by type", {{"live"}, {}, {}, {"public.mp3"}}, {"Crazy"}},
        {"words in different attributes", {{"beyonce", "halo"}}, {"Halo"}},
        {"inside a word", {{"omogen"}}, {"Hunter", "Joga"}},
        {"two characters", {{"ab"}}, {"Bass and Drum"}},
        {"file name", {{"untagged"}}, {"untagged tone"}},
        {"only the chosen attributes", {{"beyonce"}, {MediaSearchAttribute::Title}}, {}},
        {"scope", {{"zed"}, {}, {music_ + "/d/e"}}, {"Eleven"}},
        {"quotes", {{"\"and\""}}, {"Seven"}},
        {"operator words", {{"AND"}}, {"Bass and Drum", "Seven"}},
        {"NEAR(", {{"NEAR("}}, {"Seven"}},
        {"star", {{"*"}}, {}},
        {"leading minus", {{"-live"}}, {}},
        {"column filter", {{"title:halo"}}, {}},
        {"LIKE characters", {{"%_"}}, {}},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        std::vector<std::string> titles;
        for (const auto& item : index_->search(c.request)) titles.push_back(item.info.title);
        std::sort(titles.begin(), titles.end());
        EXPECT_EQ(titles, c.titles);
    }
}

// What a search shows at once is its first page: the head of the whole list,
// for short words read by a walk in path order and for longer ones by rank.
TEST_F(IndexedFolder, ASearchPageIsTheHeadOfTheWholeList) {
    const std::string words[] = {"e", "ee", "o", "\"", std::string("o\0", 2), "bey", "live", "nine", "zzz", "%"};
    for (const auto& word : words) {
        for (const auto& scopes : {std::vector<std::string>{}, std::vector<std::string>{music_ + "/d"}}) {
            MediaSearchRequest request{{word}, {}, scopes};
            std::vector<std::string> whole;
            for (const auto& item : index_->search(request)) whole.push_back(item.path);
            for (std::size_t limit : {1u, 2u, 5u, 100u}) {
                SCOPED_TRACE(testing::Message() << escapeForLog(word) << " " << scopes.size() << " " << limit);
                request.limit = limit;
                std::vector<std::string> page;
                for (const auto& item : index_->search(request)) page.push_back(item.path);
                EXPECT_EQ(page, std::vector<std::string>(whole.begin(), whole.begin() + std::min(whole.size(), limit)));
            }
        }
    }
}

// A ranked first page is read from the best ranks down, growing until the
// filters leave a page: many rows tie in rank, the file type and the folder
// drop most of the best ones, and a short word narrows a longer one. Each
// page must still be the head of the whole list.
TEST(MediaIndexSearch, ARankedPageIsTheHeadOfTheWholeListWhateverTheFiltersDrop) {
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    index->addRoot("/music", MediaRootKind::Music);
    const char* genres[] = {"house", "deep house", "tech house", "techno"};
    for (int i = 0; i < 600; ++i) {
        MediaItemRecord record;
        record.persistentID = static_cast<std::uint64_t>(i) * 7919 + 1;
        record.name = "t" + std::to_string(i % 37) + ".mp3";
        record.path = "/music/" + std::string(i % 3 ? "a" : "b") + "/" + std::to_string(i) + " " + record.name;
        // The rows that rank best (short texts, "house" twice) are mostly of the other type.
        bool best = i % 5 == 0;
        record.typeIdentifier = best && i % 25 ? "public.mpeg-4-audio" : "public.mp3";
        record.mediaType = 1;
        record.info.title = best ? "house" : "track " + std::to_string(i % 11) + (i % 9 ? "" : " house mix");
        record.info.genre = genres[i % 4];
        record.info.artist = i % 2 ? "ab" : "cd";
        index->writeRecord(record);
    }
    ASSERT_TRUE(index->waitUntilIdle(60));
    const std::vector<std::string> texts[] = {{"house"},      {"hou"}, {"house", "ab"}, {"tech", "house"},
                                              {"track", "1"}, {"zzz"}, {"mix"}};
    for (const auto& words : texts) {
        for (const auto& scopes : {std::vector<std::string>{}, std::vector<std::string>{"/music/b"}}) {
            for (const auto& types : {std::vector<std::string>{}, std::vector<std::string>{"public.mp3"}}) {
                MediaSearchRequest request{words, {}, scopes, types};
                std::vector<std::string> whole;
                for (const auto& item : index->search(request)) whole.push_back(item.path);
                for (std::size_t limit : {1u, 7u, 100u, 250u}) {
                    SCOPED_TRACE(testing::Message() << words.front() << " " << words.size() << " " << scopes.size()
                                                    << " " << types.size() << " " << limit);
                    request.limit = limit;
                    std::vector<std::string> page;
                    for (const auto& item : index->search(request)) page.push_back(item.path);
                    EXPECT_EQ(page,
                              std::vector<std::string>(whole.begin(), whole.begin() + std::min(whole.size(), limit)));
                }
            }
        }
    }
}

// A search whose request is cancelled stops where it is (ranked, walked or
// looked up, page or whole list) and gives nothing, without an error; the
// connection it ran on answers the next search in full. The flag may be set
// from another thread while the search runs.
TEST(MediaIndexSearch, ACancelledSearchStopsAndGivesNothing) {
    test::LogCapture log;
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    for (int i = 0; i < 400; ++i) {
        MediaItemRecord record;
        record.persistentID = static_cast<std::uint64_t>(i) + 1;
        record.name = std::to_string(i) + ".mp3";
        record.path = "/music/" + record.name;
        record.typeIdentifier = "public.mp3";
        record.mediaType = 1;
        record.info.title = "track " + std::to_string(i % 10) + (i % 3 ? " house" : "");
        index->writeRecord(record);
    }
    ASSERT_TRUE(index->waitUntilIdle(60));
    const std::vector<std::string> texts[] = {{"house"}, {"e"}, {"track", "1"}, {"7"}};
    for (const auto& words : texts) {
        for (std::size_t limit : {0u, 100u}) {
            for (int polls : {0, 2}) {
                SCOPED_TRACE(testing::Message() << words.front() << " " << limit << " " << polls);
                MediaSearchRequest request{words};
                request.limit = limit;
                int asked = 0;
                request.cancelled = [&] { return ++asked > polls; };
                EXPECT_TRUE(index->search(request).empty());
                EXPECT_GT(asked, polls);
                request.cancelled = nullptr;
                EXPECT_FALSE(index->search(request).empty());
            }
        }
    }
    EXPECT_EQ(log.count("search failed"), 0u);

    std::atomic<bool> cancelled{false};
    std::atomic<int> answers{0};
    std::thread searcher([&] {
        MediaSearchRequest request{{"house"}};
        request.cancelled = [&] { return cancelled.load(); };
        while (!index->search(request).empty()) ++answers;
    });
    while (answers == 0) std::this_thread::yield();
    cancelled = true;
    searcher.join();
    EXPECT_EQ(index->search({{"house"}}).size(), 266u);
}

// Whatever a search word spells (FTS5 or LIKE syntax, NUL, broken UTF-8, a
// megabyte), it is looked for as written: the answer is what a plain folded
// substring test over the attributes gives, and the query never fails.
TEST_F(IndexedFolder, SearchWordsAreLiteralWhateverTheySpell) {
    const std::string nul("o\0", 2), nulInside("ha\0lo", 5);
    const std::string words[] = {
        "\"",
        "\"\"",
        "\"and\" co",
        "s \"and",
        "*",
        "ne*",
        "near(",
        "NEAR(1)",
        "NEAR(a b)",
        "^halo",
        "^",
        "title:halo",
        "title_fold:",
        "{title_fold} : halo",
        "-live",
        "+",
        "(",
        ")",
        ":",
        "AND",
        "OR",
        "NOT",
        "%",
        "_",
        "\\",
        nul,
        nulInside,
        "\xff\xfe",
        "beyonc\xc3",
        "o\xcc",
        std::string(1 << 20, 'a'),
        std::string(1 << 20, '"'),
    };
    auto contains = [](const std::string& text, const std::string& word) {
        return foldText(text).find(word) != std::string::npos;
    };
    const auto all = index_->items({});
    test::LogCapture log;
    for (const auto& word : words) {
        SCOPED_TRACE(escapeForLog(word.substr(0, 40)));
        std::string folded = foldText(word);
        std::set<std::string> expected, found;
        for (const auto& item : all) {
            const auto& i = item.info;
            if (contains(item.name, folded) || contains(i.title, folded) || contains(i.comments, folded) ||
                contains(i.album, folded) || contains(i.artist, folded) || contains(i.genre, folded))
                expected.insert(item.path);
        }
        for (const auto& item : index_->search({{word}})) found.insert(item.path);
        EXPECT_EQ(found, expected);
    }
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

// Words too long for a quick trigram phrase are still found when a title holds them.
TEST(MediaIndexSearch, AVeryLongWordFindsTheTitleThatHoldsIt) {
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    std::string title;
    for (int i = 0; title.size() < 600; ++i) title += "Verse" + std::to_string(i) + "-";
    MediaItemRecord record;
    record.persistentID = 7;
    record.path = "/music/long.mp3";
    record.name = "long.mp3";
    record.typeIdentifier = "public.mp3";
    record.mediaType = 1;
    record.info.title = title;
    index->writeRecord(record);
    ASSERT_TRUE(index->waitUntilIdle(60));
    for (std::size_t length : {255u, 256u, 257u, 600u}) {
        SCOPED_TRACE(length);
        EXPECT_EQ(index->search({{title.substr(10, length)}}).size(), 1u);
    }
    EXPECT_TRUE(index->search({{title + "x"}}).empty());
}

// A word of one or two characters is looked up in the index of pieces when
// few rows hold it, and otherwise tested against one joined text per row on
// a walk in path order. Either way, the whole list and the first page find
// what a folded substring test per attribute finds, never a word across two
// attributes or a NUL, nor a pattern its characters spell.
TEST(MediaIndexSearch, AShortWordFindsWhatEachAttributeHolds) {
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    struct Row {
        std::string name, title, comments, album, artist, genre;
    };
    std::uint64_t id = 1;
    auto write = [&](const Row& row) {
        MediaItemRecord record;
        record.persistentID = id++;
        record.path = "/music/" + row.name;
        record.name = row.name;
        record.typeIdentifier = "public.mp3";
        record.mediaType = 1;
        record.info.title = row.title;
        record.info.comments = row.comments;
        record.info.album = row.album;
        record.info.artist = row.artist;
        record.info.genre = row.genre;
        index->writeRecord(record);
    };
    const Row rows[] = {
        {"a.mp3", "x", "", "y", "", ""},        {"b.mp3", std::string("q\0r", 3), "", "", "", ""},
        {"c.mp3", "", "u\x1fv", "", "", ""},    {"d.mp3", "[a]", "", "", "*?", ""},
        {"e.mp3", "", "", "Éte", "", "日本"},   {"f.mp3", "", "", "", "", "tail"},
        {"g.mp3", "", "", "", "\"hi\" OR", ""},
    };
    for (const auto& row : rows) write(row);
    ASSERT_TRUE(index->waitUntilIdle(60));
    const std::string words[] = {"x",    "y",     "xy", "q",  "r",  "qr", std::string("q\0", 2),
                                 "\x1f", "u\x1f", "uv", "[",  "]",  "[a", "a]",
                                 "*",    "?",     "*?", "?*", "e",  "é",  "ét",
                                 "本",   "日本",  "il", "l",  ".m", "3",  "\"",
                                 "\"h",  "i\"",   "OR"};
    auto check = [&] {
        constexpr std::size_t kPage = 100;
        std::vector<std::pair<std::string, std::vector<std::string>>> folded;  // path, attributes
        for (const auto& item : index->items({})) {
            const auto& i = item.info;
            folded.push_back({item.path, {}});
            for (const auto* text : {&item.name, &i.title, &i.comments, &i.album, &i.artist, &i.genre})
                folded.back().second.push_back(foldText(*text));
        }
        for (const auto& word : words) {
            SCOPED_TRACE(escapeForLog(word));
            std::string f = foldText(word);
            std::vector<std::string> expected;
            for (const auto& item : index->search({{word}})) expected.push_back(item.path);
            std::set<std::string> plain;
            for (const auto& [path, texts] : folded)
                for (const auto& text : texts)
                    if (text.find(f) != std::string::npos) plain.insert(path);
            EXPECT_EQ(std::set<std::string>(expected.begin(), expected.end()), plain);
            MediaSearchRequest request{{word}};
            request.limit = kPage;
            std::vector<std::string> page;
            for (const auto& item : index->search(request)) page.push_back(item.path);
            expected.resize(std::min(expected.size(), kPage));
            EXPECT_EQ(page, expected);
        }
    };
    {
        SCOPED_TRACE("few rows hold each word");
        check();
    }
    // Rows whose paths sort after the ones above, each holding every word
    // but the one with a NUL, so that no word is rare any more.
    std::string every;
    for (const auto& word : words)
        if (word.find('\0') == std::string::npos) every += word + " ";
    for (int i = 0; i < 2000; ++i) write({"filler/" + std::to_string(i) + ".mp3", every, "", "", "", ""});
    ASSERT_TRUE(index->waitUntilIdle(60));
    SCOPED_TRACE("many rows hold each word");
    check();
}

}  // namespace
// Short searches on several threads while the writer adds rows: each
// answer is a consistent, path-ordered list that only grows, looked up or
// walked, and at the end every row is found.
TEST(MediaIndexSearch, ShortSearchesRunWhileRowsArrive) {
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    constexpr int kRows = 1500;  // past the count where a first page walks instead of looking up
    std::atomic<bool> done{false};
    std::vector<std::thread> searchers;
    std::vector<std::string> faults(3);
    for (std::size_t t = 0; t < faults.size(); ++t) {
        searchers.emplace_back([&, t] {
            std::size_t before = 0;
            while (!done) {
                MediaSearchRequest request{{t == 0 ? "zq" : "q"}};
                request.limit = t == 2 ? 0 : 100;
                auto found = index->search(request);
                for (std::size_t i = 0; i < found.size(); ++i) {
                    if (found[i].info.title.find(t == 0 ? "zq" : "q") == std::string::npos ||
                        (i && found[i - 1].path >= found[i].path))
                        faults[t] = "wrong or unordered: " + found[i].path;
                }
                if (found.size() < before) faults[t] = "an answer shrank";
                before = found.size();
            }
        });
    }
    for (int i = 0; i < kRows; ++i) {
        MediaItemRecord record;
        record.persistentID = 0x9E3779B97F4A7C15ull * static_cast<std::uint64_t>(i + 1);
        record.path = "/m/" + std::to_string(10000 + i) + ".mp3";
        record.name = std::to_string(10000 + i) + ".mp3";
        record.typeIdentifier = "public.mp3";
        record.mediaType = 1;
        record.info.title = "zq " + std::to_string(i);
        index->writeRecord(record);
    }
    ASSERT_TRUE(index->waitUntilIdle(60));
    done = true;
    for (auto& s : searchers) s.join();
    for (const auto& fault : faults) EXPECT_EQ(fault, "");
    EXPECT_EQ(index->search({{"zq"}}).size(), static_cast<std::size_t>(kRows));
    MediaSearchRequest page{{"zq"}};
    page.limit = 100;
    auto first = index->search(page);
    ASSERT_EQ(first.size(), 100u);
    EXPECT_EQ(first.front().path, "/m/10000.mp3");
}

// The search index follows every insert, update and delete, whether they
// come in one write batch or many, and stays equal to the rows it indexes.
TEST(MediaIndexSearch, TheSearchFollowsInsertsUpdatesAndDeletes) {
    test::LogCapture log;
    TempFolder folder;
    Ref<Error> error;
    auto index = MediaIndex::open(folder / "MediaIndex.sqlite", &error);
    ASSERT_TRUE(index);
    auto write = [&](std::uint64_t id, const std::string& dir, const std::string& title) {
        MediaItemRecord record;
        record.persistentID = id;
        record.path = "/m/" + dir + "/" + std::to_string(id) + ".mp3";
        record.name = std::to_string(id) + ".mp3";
        record.typeIdentifier = "public.mp3";
        record.mediaType = 1;
        record.info.title = title;
        index->writeRecord(record);
    };
    auto titles = [&](const std::string& word) {
        std::multiset<std::string> out;
        for (const auto& item : index->search({{word}})) out.insert(item.info.title);
        return out;
    };
    auto ftsCheck = [&] {
        return test::commandOutput("sqlite3 " + test::shellQuoted(index->path()) +
                                   " \"INSERT INTO items_search(items_search) VALUES('integrity-check')\" 2>&1");
    };
    // Descending IDs, so rows arrive out of rowid order.
    for (std::uint64_t id = 9; id >= 1; --id)
        write(id * 1000003, id % 2 ? "odd" : "even", "alpha " + std::to_string(id));
    ASSERT_TRUE(index->waitUntilIdle(60));
    EXPECT_EQ(titles("alpha").size(), 9u);
    // In one batch: an indexed row changed twice, a new row written and changed, a row renamed away and back.
    write(3 * 1000003, "odd", "gamma three");
    write(3 * 1000003, "odd", "gamma again");
    write(77, "new", "beta new");
    write(77, "new", "delta new");
    write(4 * 1000003, "even", "epsilon four");
    write(4 * 1000003, "even", "alpha 4");
    ASSERT_TRUE(index->waitUntilIdle(60));
    index->removeRoot("/m/even");
    ASSERT_TRUE(index->waitUntilIdle(60));
    // A row changed in a batch of its own: nothing finds what it held before.
    write(1 * 1000003, "odd", "omega 1");
    ASSERT_TRUE(index->waitUntilIdle(60));
    const std::pair<std::string, std::multiset<std::string>> cases[] = {
        {"alpha", {"alpha 5", "alpha 7", "alpha 9"}},
        {"lp", {"alpha 5", "alpha 7", "alpha 9"}},
        {"ga", {"gamma again", "omega 1"}},
        {"gamma", {"gamma again"}},
        {"three", {}},
        {"beta", {}},
        {"delta", {"delta new"}},
        {"epsilon", {}},
        {"a", {"omega 1", "alpha 5", "alpha 7", "alpha 9", "gamma again", "delta new"}},
    };
    for (const auto& [word, expected] : cases) {
        SCOPED_TRACE(word);
        EXPECT_EQ(titles(word), expected);
    }
    EXPECT_EQ(ftsCheck(), "");
    EXPECT_EQ(log.lines, std::vector<std::string>{});
}

}  // namespace mixlo
