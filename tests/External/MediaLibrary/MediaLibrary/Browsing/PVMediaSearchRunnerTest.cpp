// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <condition_variable>
#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSearchRunner.h"
#include "platform/runtime/Clock.h"
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/TestHome.h"

namespace mixlo {
namespace {

struct Album {
    std::string title, artist, album;
};

class SearchTest : public ::testing::Test {
protected:
    void SetUp() override {
        RunLoop::main().setClock(clock_);
        std::vector<test::FixtureSong> songs;
        for (const auto& s : kSongs) songs.push_back({s.title, s.artist});
        library_ = test::libraryWithSongs(folder_.path(), songs);
        ASSERT_TRUE(library_);
        // Album titles go in as written records of their own.
        for (std::size_t i = 0; i < kSongs.size(); ++i) {
            auto record = library_->index().item(i + 1);
            ASSERT_TRUE(record);
            record->info.album = kSongs[i].album;
            library_->index().writeRecord(*record);
        }
        ASSERT_TRUE(library_->index().waitUntilIdle(60));
        runner_ = make<PVMediaSearchRunner>(library_);
        runner_->onReload = [this] { ++reloads_; };
        runner_->onLoadingView = [this](bool show) { spinner_ = show; };
        runner_->onPlaceholder = [this](bool show, bool) { placeholder_ = show; };
    }
    void TearDown() override { RunLoop::main().setClock(nullptr); }

    // Types `text` and lets the pause pass and the queries finish.
    void searchFor(const std::string& text) {
        runner_->searchTextDidChange(text);
        RunLoop::main().advance(PVMediaSearchRunner::kTypingPause);
        settle();
    }
    void settle() {
        PVMediaSearchRunner::queue().waitUntilAllOperationsAreFinished();
        while (RunLoop::main().runOnce() > 0) {
        }
    }
    // "Songs: a, b | Artists: c" as the table shows it.
    std::string shown() const {
        std::string out;
        for (const auto& s : runner_->sections().value_or(std::vector<PVMediaSearchSection>{})) {
            out += (out.empty() ? "" : " | ") + titleForSearchSectionKey(s.key) + ":";
            for (const auto& item : s.items) out += " " + item->title();
        }
        return out;
    }

    static inline const std::vector<Album> kSongs{
        {"Harbour Lights", "The Band X", "Coast"},
        {"Copper Sky", "Band Y", "Metals"},
        {"Band Song", "Band Y", "Coast"},
    };
    test::TestHome home_;
    std::shared_ptr<ManualClock> clock_ = std::make_shared<ManualClock>();
    TempFolder folder_;
    Ref<MusicLibrary> library_;
    Ref<PVMediaSearchRunner> runner_;
    int reloads_ = 0;
    bool spinner_ = false, placeholder_ = false;
};

TEST_F(SearchTest, SectionsComeAsSongsArtistsAlbums) {
    struct Case {
        std::string text, shown;
        bool placeholder;
    };
    const std::vector<Case> cases{
        {"harbour", "Songs: Harbour Lights", false},
        {"band y", "Artists: Band Song Copper Sky", false},
        {"metal", "Albums: Copper Sky", false},
        {"band", "Songs: Band Song | Artists: Band Song Copper Sky Harbour Lights", false},
        {"coast", "Albums: Band Song Harbour Lights", false},
        {"'%_'; DROP TABLE items;--", "", true},
        {"%", "", true},
        // Hostile texts are values like any other: a NUL, bytes that are not UTF-8, a very long text.
        {std::string("har\0bour", 8), "", true},
        {"\xFF\xFEharbour", "", true},
        {std::string(100000, 'x'), "", true},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.text);
        searchFor(c.text);
        EXPECT_EQ(shown(), c.shown);
        EXPECT_FALSE(runner_->isSearching());
        EXPECT_FALSE(spinner_);
        EXPECT_EQ(placeholder_, c.placeholder);
    }
    EXPECT_EQ(library_->index().itemCount(), kSongs.size());  // the text stayed a value

    // Clearing the text empties the table and hides the placeholder.
    runner_->searchTextDidChange("");
    EXPECT_FALSE(runner_->sections());
    EXPECT_FALSE(placeholder_);
    EXPECT_FALSE(runner_->currentSearchTerm());
}

// Only text left alone for half a second is searched.
TEST_F(SearchTest, TypingPausesBeforeOneSearch) {
    std::vector<std::string> asked;
    runner_->setFetch([&](const std::vector<MediaPredicate>& predicates, Ref<Error>*) {
        asked.push_back(predicates.front().property + "=" + std::get<std::string>(predicates.front().value));
        return std::optional(MusicQuery(predicates).items(library_.get()));
    });
    for (const char* text : {"c", "co", "cop"}) {
        runner_->searchTextDidChange(text);
        EXPECT_TRUE(runner_->isSearching());
        RunLoop::main().advance(0.2);
    }
    settle();
    EXPECT_TRUE(asked.empty());
    RunLoop::main().advance(0.3);
    settle();
    EXPECT_EQ(asked, (std::vector<std::string>{"title=cop", "artist=cop", "albumTitle=cop"}));
    EXPECT_EQ(shown(), "Songs: Copper Sky");
}

// A search replaced while its query runs delivers nothing, not even the
// section that query was fetching.
TEST_F(SearchTest, AReplacedSearchDeliversNothing) {
    std::mutex mutex;
    std::condition_variable changed;
    bool inFetch = false, release = false;
    runner_->setFetch([&](const std::vector<MediaPredicate>& predicates, Ref<Error>*) {
        if (std::get<std::string>(predicates.front().value) == "copper") {
            std::unique_lock lock(mutex);
            inFetch = true;
            changed.notify_all();
            changed.wait(lock, [&] { return release; });
        }
        return std::optional(MusicQuery(predicates).items(library_.get()));
    });
    runner_->search("copper");
    {
        std::unique_lock lock(mutex);
        changed.wait(lock, [&] { return inFetch; });
    }
    runner_->search("harbour");
    {
        std::lock_guard lock(mutex);
        release = true;
    }
    changed.notify_all();
    std::vector<std::string> seen;
    runner_->onReload = [&] { seen.push_back(shown()); };
    settle();
    for (const auto& s : seen) EXPECT_EQ(s.find("Copper"), std::string::npos) << s;
    EXPECT_EQ(shown(), "Songs: Harbour Lights");
}

TEST_F(SearchTest, AFailingQueryEndsInNoResultsAndLogs) {
    test::LogCapture log;
    runner_->setFetch([](const std::vector<MediaPredicate>&, Ref<Error>* error) {
        *error = make<Error>("MixloTestErrorDomain", 5, "the index is gone");
        return std::optional<std::vector<Ref<MusicItem>>>();
    });
    searchFor("copper");
    EXPECT_FALSE(runner_->isSearching());
    EXPECT_FALSE(spinner_);
    EXPECT_TRUE(placeholder_);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("the index is gone"), std::string::npos) << log.lines[0];
}

TEST_F(SearchTest, CancelStopsARunningSearchAndKeepsShownResults) {
    searchFor("harbour");
    runner_->searchTextDidChange("copper");
    EXPECT_FALSE(runner_->isSearching());  // the results stay until the new search starts
    EXPECT_FALSE(runner_->cancel());       // nothing was running: the text stays
    RunLoop::main().advance(1);
    settle();
    EXPECT_EQ(shown(), "Songs: Harbour Lights");

    runner_->searchTextDidChange("");
    runner_->searchTextDidChange("copper");
    EXPECT_TRUE(runner_->isSearching());
    EXPECT_TRUE(runner_->cancel());  // the bar's text is to be cleared
    EXPECT_FALSE(runner_->isSearching());
    EXPECT_FALSE(spinner_);
    RunLoop::main().advance(1);
    settle();
    EXPECT_FALSE(runner_->sections());
}

}  // namespace
}  // namespace mixlo
