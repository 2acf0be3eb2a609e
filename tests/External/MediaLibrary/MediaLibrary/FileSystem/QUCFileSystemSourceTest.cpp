// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>

#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFileSearchOperation.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemFolderGroup.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCFileSystemSource.h"
#include "platform/media/MusicLibrary.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

const std::set<std::string> kAudio{"public.mp3", "com.microsoft.waveform-audio"};

std::vector<std::string> names(const std::optional<QUCMediaGroup::ObjectList>& objects) {
    std::vector<std::string> out;
    for (const auto& o : objects.value_or(QUCMediaGroup::ObjectList{}))
        out.push_back(fs::path(o->URL()->path()).filename().string());
    return out;
}

std::vector<std::string> folderNames(const std::optional<QUCMediaGroup::GroupList>& groups) {
    std::vector<std::string> out;
    for (const auto& g : groups.value_or(QUCMediaGroup::GroupList{})) out.push_back(g->name());
    return out;
}

// Waits for the folder's own lists (and, with `deep`, its children's).
void settle(QUCFileSystemFolderGroup& group) {
    group.childGroups();
    group.mediaObjects();
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return !group.isLoadingMediaGroups() && !group.isLoadingMediaObjects(); }, 30));
}

// a.mp3, b.wav, notes.txt, .hidden.mp3, sub/c.mp3, and links to the folder and to sub.
struct Tree {
    Tree() {
        test::makeMediaFile(root / "a.mp3", 1);
        test::makeMediaFile(root / "b.wav", 1);
        test::makeMediaFile(root / "sub/c.mp3", 1);
        test::makeMediaFile(root / ".hidden.mp3", 1);
        std::FILE* f = std::fopen((root / "notes.txt").c_str(), "w");
        std::fclose(f);
        fs::create_directory_symlink(root.path(), root / "loop");
        fs::create_directory_symlink(root / "sub", root / "sub/up-to-sub");
    }
    TempFolder root;
};

TEST(QUCFileSystemSource, RootFoldersAreReplacedMovedAndRemoved) {
    TempFolder a, b, c;
    auto source = make<QUCFileSystemSource>(kAudio, false);
    int changes = 0;
    auto token = source->rootMediaGroup()->observe("childGroups", ObservingNone, [&](const Change&) { ++changes; });
    auto first = source->addRootFolderURL(Url::fileURL(a.path()));
    source->addRootFolderURL(Url::fileURL(b.path()));
    source->addRootFolderURL(Url::fileURL(c.path()));
    auto again = source->addRootFolderURL(Url::fileURL(a.path() + "/"));
    auto roots = source->rootMediaGroup()->childGroups().value();
    ASSERT_EQ(roots.size(), 3u);
    EXPECT_EQ(roots[0].get(), again.get()) << "the newer group, in the older one's place";
    EXPECT_EQ(changes, 4);
    EXPECT_EQ(source->groups().get("com.quendra.FileSystem").object(), source->rootMediaGroup().get());

    auto order = [&] {
        std::vector<std::string> ids;
        for (const auto& g : source->rootMediaGroup()->childGroups().value_or(QUCMediaGroup::GroupList{}))
            ids.push_back(static_cast<QUCFileSystemFolderGroup*>(g.get())->folderURL().path());
        return ids;
    };
    const std::string pa = a.path() + "/", pb = b.path() + "/", pc = c.path() + "/";
    source->moveRootFolderURLs({Url::fileURL(c.path()), Url::fileURL("/nowhere")}, 0);
    EXPECT_EQ(order(), (std::vector<std::string>{pc, pa, pb}));
    source->moveRootFolderURLs({Url::fileURL(c.path())}, 99);
    EXPECT_EQ(order(), (std::vector<std::string>{pa, pb, pc}));
    source->moveRootFolderURLs({Url::fileURL(a.path())}, -1);
    EXPECT_EQ(order(), (std::vector<std::string>{pb, pc, pa}));
    source->removeRootFolderURL(Url::fileURL(b.path()));
    source->removeRootFolderURL(Url::fileURL("/not/a/root"));
    EXPECT_EQ(order(), (std::vector<std::string>{pc, pa}));
    source->removeAllRootFolderURLs();
    EXPECT_TRUE(order().empty());
}

TEST(QUCFileSystemSource, FoldersListAllowedFilesAndSubfoldersOnce) {
    Tree tree;
    for (bool rollup : {false, true}) {
        auto source = make<QUCFileSystemSource>(kAudio, rollup);
        auto root = source->addRootFolderURL(Url::fileURL(tree.root.path()));
        EXPECT_TRUE(root->isAvailable());
        settle(*root);
        EXPECT_EQ(folderNames(root->childGroups()), std::vector<std::string>{"sub"}) << "the loop is not a subfolder";
        auto sub = static_cast<QUCFileSystemFolderGroup*>(root->childGroups().value()[0].get());
        settle(*sub);
        EXPECT_TRUE(folderNames(sub->childGroups()).empty()) << "a link to the folder itself";
        const auto expected = rollup ? std::vector<std::string>{"a.mp3", "b.wav", "c.mp3"}
                                     : std::vector<std::string>{"a.mp3", "b.wav"};
        EXPECT_EQ(names(root->mediaObjects()), expected) << "rollup " << rollup;
        auto c = source->mediaObjectForIdentifier(Url::fileURL(tree.root / "sub/c.mp3").string);
        ASSERT_TRUE(c);
        EXPECT_EQ(root->containsMediaObject(*c), rollup);
        EXPECT_EQ(source->mediaObjectForIdentifier("not a url"), nullptr);
    }
    auto source = make<QUCFileSystemSource>(kAudio, false);
    auto gone = source->addRootFolderURL(Url::fileURL(tree.root / "missing"));
    EXPECT_FALSE(gone->isAvailable());
    settle(*gone);
    EXPECT_TRUE(names(gone->mediaObjects()).empty());
}

TEST(QUCFileSystemSource, FoldersFollowChangesOnDisk) {
    Tree tree;
    TempFolder elsewhere;
    test::makeMediaFile(elsewhere / "new.mp3", 1);
    auto source = make<QUCFileSystemSource>(kAudio, false);
    auto root = source->addRootFolderURL(Url::fileURL(tree.root.path()));
    settle(*root);
    auto sub = static_cast<QUCFileSystemFolderGroup*>(root->childGroups().value()[0].get());

    fs::copy_file(elsewhere / "new.mp3", tree.root / "new.mp3");
    fs::copy_file(elsewhere / "new.mp3", tree.root / "sub/late.mp3");  // sub's files were never loaded
    fs::create_directory(tree.root / "fresh");
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return names(root->mediaObjects()).size() == 3 && folderNames(root->childGroups()).size() == 2; }, 30));
    EXPECT_EQ(names(root->mediaObjects()), (std::vector<std::string>{"a.mp3", "b.wav", "new.mp3"}));
    EXPECT_EQ(folderNames(root->childGroups()), (std::vector<std::string>{"sub", "fresh"}));
    settle(*sub);
    EXPECT_EQ(names(sub->mediaObjects()), (std::vector<std::string>{"c.mp3", "late.mp3"}));

    // A repeated notice for what is listed adds nothing.
    root->presentedSubitemDidChangeAtURL(Url::fileURL(tree.root / "new.mp3"));
    root->presentedSubitemDidChangeAtURL(Url::fileURL(tree.root / "fresh"));
    EXPECT_EQ(names(root->mediaObjects()).size(), 3u);
    EXPECT_EQ(folderNames(root->childGroups()).size(), 2u);

    const std::string a = Url::fileURL(tree.root / "a.mp3").string;
    ASSERT_TRUE(source->mediaObjectForIdentifier(a));
    fs::remove(tree.root / "a.mp3");
    fs::remove_all(tree.root / "sub");
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return names(root->mediaObjects()).size() == 2 && folderNames(root->childGroups()).size() == 1; }, 30));
    EXPECT_EQ(source->mediaObjectForIdentifier(a), nullptr);
    EXPECT_EQ(folderNames(root->childGroups()), std::vector<std::string>{"fresh"});
}

TEST(QUCFileSystemFolderGroup, LocalizedFolderNames) {
    EXPECT_EQ(QUCFileSystemFolderGroup::folderName(Url::fileURL("/x/Music.localized")), "Music");
    EXPECT_EQ(QUCFileSystemFolderGroup::folderName(Url::fileURL("/x/Plain/")), "Plain");
}

TEST(QUCFileSystemSource, SearchScoresHitsAndOnlyTheLastSearchAnswers) {
    TempFolder folder;
    const std::string music = folder / "Music";
    test::makeMediaFile(music + "/one.mp3", 1, {"Bass one", "", "LIVE"});
    test::makeMediaFile(music + "/two.mp3", 1, {"Bass two", "", "LIVE"});
    test::makeMediaFile(music + "/three.mp3", 1, {"Bass three", "", "LIVE"});
    test::makeMediaFile(music + "/live.wav", 1, {"Bass wav", "", "LIVE"});
    Ref<Error> error;
    auto library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{music, MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library) << error->description();
    library->index().rescanAll();
    ASSERT_TRUE(library->index().waitUntilIdle(60));

    auto source = make<QUCFileSystemSource>(std::set<std::string>{"public.mp3"}, false, library);
    source->addRootFolderURL(Url::fileURL(music));
    std::vector<std::string> answered;
    Ref<QUCMediaGroup> results;
    source->searchMediaObjects(
        "drum", [&](const std::string& text, bool, Ref<Error>, Ref<QUCMediaGroup>) { answered.push_back(text); });
    source->searchMediaObjects("  live  *bass",
                               [&](const std::string& text, bool finished, Ref<Error> e, Ref<QUCMediaGroup> group) {
                                   answered.push_back(text);
                                   EXPECT_TRUE(finished);
                                   EXPECT_FALSE(e);
                                   results = group;
                               });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return results != nullptr; }, 30));
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_EQ(answered, std::vector<std::string>{"  live  *bass"});
    auto* group = dynamic_cast<QUCMediaObjectSearchResultsGroup*>(results.get());
    ASSERT_TRUE(group);
    EXPECT_EQ(group->typeIdentifier(), "com.quendra.FileSystem.SearchResults");
    EXPECT_TRUE(group->isLoaded());
    ASSERT_EQ(group->scores().size(), 3u) << "the WAV is not an allowed type";
    const float expected[] = {1.0f, 2.0f / 3, 1.0f / 3};
    for (std::size_t i = 0; i < 3; ++i) {
        const Dictionary& entry = group->scores()[i].dictionaryValue();
        EXPECT_FLOAT_EQ(entry.get("score").floatValue(), expected[i]);
        EXPECT_EQ(entry.get("searchResult").object(), group->mediaObjects().value()[i].get());
    }

    // Text that looks like query syntax is searched for as it stands.
    for (const char* text : {"\"bass", "bass*", "AND", "NEAR(", "-bass", "title:bass", "'; DROP TABLE items; --"}) {
        Ref<QUCMediaGroup> found;
        bool done = false;
        source->searchMediaObjects(text, [&](const std::string&, bool, Ref<Error>, Ref<QUCMediaGroup> g) {
            found = g;
            done = true;
        });
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return done; }, 30)) << text;
        ASSERT_TRUE(found) << text;
    }
    EXPECT_EQ(library->items().size(), 4u) << "the index is untouched";

    auto empty = make<QUCFileSystemSource>(kAudio, false, library);
    bool called = false;
    empty->searchMediaObjects("bass", [&](const std::string&, bool, Ref<Error>, Ref<QUCMediaGroup> g) {
        called = true;
        EXPECT_EQ(g, nullptr) << "no folders, no results group";
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return called; }, 30));
}

// A search finding more than a page hands over its first page, the head of
// the whole list, before the whole list.
TEST(QUCFileSystemSource, AWideSearchShowsItsFirstPageFirst) {
    TempFolder folder;
    const std::string music = folder / "Music";
    Ref<Error> error;
    auto library = MusicLibrary::open(folder / "MediaIndex.sqlite", {{music, MediaRootKind::Music}}, &error);
    ASSERT_TRUE(library) << error->description();
    const std::size_t total = QUCFileSystemFileSearchOperation::kFirstPageHits * 2 + 7;
    for (std::size_t i = 0; i < total; ++i) {
        MediaItemRecord record;
        record.persistentID = i + 1;
        record.path = music + "/" + std::to_string(1000 + i) + ".mp3";
        record.name = std::to_string(1000 + i) + ".mp3";
        record.typeIdentifier = "public.mp3";
        record.mediaType = 1;
        record.info.title = "Track";
        library->index().writeRecord(record);
    }
    ASSERT_TRUE(library->index().waitUntilIdle(60));
    auto source = make<QUCFileSystemSource>(std::set<std::string>{"public.mp3"}, false, library);
    source->addRootFolderURL(Url::fileURL(music));
    std::vector<std::pair<bool, std::vector<std::string>>> answers;
    source->searchMediaObjects("t", [&](const std::string&, bool finished, Ref<Error>, Ref<QUCMediaGroup> group) {
        std::vector<std::string> paths;
        const auto objects = group->mediaObjects().value();
        for (const auto& object : objects)
            paths.push_back(static_cast<QUCFileSystemMediaObject&>(*object).URL()->path());
        answers.emplace_back(finished, std::move(paths));
    });
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !answers.empty() && answers.back().first; }, 30));
    ASSERT_EQ(answers.size(), 2u);
    EXPECT_FALSE(answers[0].first);
    ASSERT_EQ(answers[0].second.size(), QUCFileSystemFileSearchOperation::kFirstPageHits);
    ASSERT_EQ(answers[1].second.size(), total);
    EXPECT_TRUE(std::equal(answers[0].second.begin(), answers[0].second.end(), answers[1].second.begin()));
}

TEST(QUCMediaObjectSearchResultsGroup, ScoresPairWithTheirObjects) {
    auto group = make<QUCMediaObjectSearchResultsGroup>(nullptr);
    int insertions = 0;
    auto token = group->observe("mediaObjects", ObservingNone, [&](const Change&) { ++insertions; });
    auto a = make<QUCFileSystemMediaObject>(Url::fileURL("/a.mp3"), nullptr);
    auto b = make<QUCFileSystemMediaObject>(Url::fileURL("/b.mp3"), nullptr);
    group->addSearchResults({a, b}, {Value(0.9f), Value(0.5f), Value(0.1f)});
    group->addSearchResults({}, {Value(1.0f)});
    group->addSearchResult(nullptr, 1.0f);
    EXPECT_EQ(insertions, 1);
    ASSERT_EQ(group->scores().size(), 2u) << "never more scores than objects";
    EXPECT_EQ(group->scores()[1].dictionaryValue().get("searchResult").object(), b.get());
    EXPECT_FLOAT_EQ(group->scores()[1].dictionaryValue().get("score").floatValue(), 0.5f);
}

}  // namespace
}  // namespace mixlo
