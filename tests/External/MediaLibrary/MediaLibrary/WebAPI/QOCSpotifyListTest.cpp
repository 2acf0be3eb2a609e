// SPDX-License-Identifier: GPL-3.0-or-later
#include <algorithm>
#include <condition_variable>
#include <set>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyErrors.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyPlaylist.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyResponseSerializer.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

const char* kPath = "/v1/users/u1/playlists";

// A user's playlists, served in pages as the query asks; replies can be held
// until the test releases them.
class ListTest : public WebApiTest {
protected:
    ListTest() {
        api.route("GET", kPath, [this](const RecordedRequest& r) {
            const auto offset = std::stoull(r.query.count("offset") ? r.query.find("offset")->second : "0");
            const auto limit = std::stoull(r.query.find("limit")->second);
            {
                std::unique_lock lock(mutex);
                held.insert(offset);
                mostHeld = std::max(mostHeld, held.size());
                released.wait(lock, [&] { return !holding || releasedOffsets.count(offset); });
                held.erase(offset);
            }
            if (failAt && offset == *failAt) return CannedReply(500);
            return CannedReply(200, page(offset, limit).dump());
        });
        manager = makeManager();
        manager->setSession(sessionWith(1e6));
    }
    ~ListTest() override {
        // The server's handlers read this fixture: they end before it does.
        releaseAll();
        api.stop();
    }

    nlohmann::json page(std::uint64_t offset, std::uint64_t limit) const {
        nlohmann::json items = nlohmann::json::array();
        for (auto i = offset; i < std::min(offset + limit, total); ++i)
            items.push_back({{"type", "playlist"},
                             {"id", "p" + std::to_string(i)},
                             {"uri", "spotify:playlist:p" + std::to_string(i)},
                             {"name", "Playlist " + std::to_string(i)}});
        const std::string base = api.base() + kPath + "?limit=" + std::to_string(limit);
        nlohmann::json reply = {{"items", items}, {"href", base + "&offset=" + std::to_string(offset)},
                                {"limit", limit}, {"offset", offset},
                                {"total", total}, {"next", nullptr}};
        if (offset + limit < total) reply["next"] = base + "&offset=" + std::to_string(offset + limit);
        return reply;
    }

    Ref<QOCSpotifyList> firstPage(std::uint64_t limit = 50) {
        auto list = make<QOCSpotifyList>(*manager);
        auto s = wait(manager->GET(kPath, {{"limit", std::to_string(limit)}}));
        EXPECT_FALSE(s->error);
        list->addPage(Ref<QOCSpotifyListPage>(dynamic_cast<QOCSpotifyListPage*>(s->value->mapped.get())));
        return list;
    }

    std::vector<std::uint64_t> requestedOffsets() const {
        std::vector<std::uint64_t> out;
        for (const auto& r : api.requests())
            if (r.query.count("offset")) out.push_back(std::stoull(r.query.find("offset")->second));
        return out;
    }

    static std::vector<std::string> names(const QOCSpotifyList& list) {
        std::vector<std::string> out;
        for (const auto& item : list.items()) out.push_back(item->name());
        return out;
    }
    std::vector<std::string> expectedNames() const {
        std::vector<std::string> out;
        for (std::uint64_t i = 0; i < total; ++i) out.push_back("Playlist " + std::to_string(i));
        return out;
    }

    // Runs the main loop (which sends the requests) until `count` replies are
    // held; the server's threads do not wake the loop, so it looks often.
    bool heldCount(std::size_t count) {
        auto reached = [&] {
            std::lock_guard lock(mutex);
            return held.size() == count;
        };
        for (int i = 0; i < 6000 && !reached(); ++i) RunLoop::main().runUntil(reached, 0.01);
        return reached();
    }

    void release(std::uint64_t offset) {
        std::lock_guard lock(mutex);
        releasedOffsets.insert(offset);
        released.notify_all();
    }
    void releaseAll() {
        std::lock_guard lock(mutex);
        holding = false;
        released.notify_all();
    }

    std::uint64_t total = 230;
    std::optional<std::uint64_t> failAt;
    std::mutex mutex;
    std::condition_variable released;
    std::set<std::uint64_t> held, releasedOffsets;
    std::size_t mostHeld = 0;
    bool holding = false;
};

TEST_F(ListTest, AllPagesAreAskedForOnceWithTheFirstPagesLimit) {
    auto list = firstPage();
    EXPECT_EQ(list->items().size(), 50u);
    EXPECT_FALSE(list->hasLoadedAllPages());
    auto s = wait(list->loadAllPages());
    ASSERT_FALSE(s->error);
    auto offsets = requestedOffsets();
    std::sort(offsets.begin(), offsets.end());
    EXPECT_EQ(offsets, (std::vector<std::uint64_t>{50, 100, 150, 200}));
    for (const auto& r : api.requests()) EXPECT_EQ(r.query.find("limit")->second, "50");
    EXPECT_EQ(names(*list), expectedNames());
    EXPECT_TRUE(list->hasLoadedAllPages());
    // Nothing more to load: nothing is sent.
    const auto before = api.requests().size();
    EXPECT_FALSE(wait(list->loadAllPages())->error);
    EXPECT_EQ((*wait(list->loadNextPage())->value)->offset(), 200u);
    EXPECT_EQ(api.requests().size(), before);
}

TEST_F(ListTest, PagesArrivingInAnyOrderEndInCollectionOrderWithFiveAtATime) {
    total = 530;
    auto list = firstPage();
    holding = true;
    auto s = watch(list->loadAllPages());
    std::vector<std::uint64_t> remaining = {50, 100, 150, 200, 250, 300, 350, 400, 450, 500};
    while (!remaining.empty()) {
        const std::size_t batch = std::min<std::size_t>(5, remaining.size());
        ASSERT_TRUE(heldCount(batch));
        // Release the held pages last first, each taken in before the next.
        std::vector<std::uint64_t> batchOffsets(remaining.begin(), remaining.begin() + batch);
        remaining.erase(remaining.begin(), remaining.begin() + batch);
        for (auto it = batchOffsets.rbegin(); it != batchOffsets.rend(); ++it) {
            const std::size_t pages = list->pages().size();
            release(*it);
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return list->pages().size() > pages; }, 60));
        }
    }
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
    EXPECT_FALSE(s->error);
    EXPECT_EQ(mostHeld, 5u);
    EXPECT_EQ(names(*list), expectedNames());
}

TEST_F(ListTest, HostileOrBrokenPagingStopsWithAnError) {
    const struct {
        const char* name;
        nlohmann::json firstPage;
        const char* domain;
        long code;  // 0: fulfilled
    } cases[] = {
        {"a total of 10^12 with limit 1",
         {{"items", nlohmann::json::array()},
          {"limit", 1},
          {"offset", 0},
          {"total", 1000000000000ull},
          {"href", "https://x/v1/a?limit=1"},
          {"next", "https://x/v1/a?offset=1"}},
         QOCSpotifyListErrorDomain,
         QOCSpotifyListTooLong},
        {"limit 0",
         {{"items", nlohmann::json::array()},
          {"limit", 0},
          {"offset", 0},
          {"total", 10},
          {"href", "https://x/v1/a?limit=0"},
          {"next", "https://x/v1/a?offset=0"}},
         QOCSpotifyListErrorDomain,
         QOCSpotifyListBadPaging},
        {"no next address",
         {{"items", nlohmann::json::array()},
          {"limit", 50},
          {"offset", 0},
          {"total", 100},
          {"href", "https://x/v1/a?limit=50"}},
         "",
         0},
    };
    for (const auto& c : cases) {
        auto list = make<QOCSpotifyList>(*manager);
        Ref<Error> error;
        list->addPage(QOCSpotifyResponseSerializer::spotifyListPageForJSONObject(c.firstPage, &error));
        ASSERT_FALSE(error) << c.name;
        ASSERT_EQ(list->pages().size(), 1u) << c.name;
        auto s = wait(list->loadAllPages());
        if (c.code) {
            ASSERT_TRUE(s->error) << c.name;
            EXPECT_EQ(s->error->domain(), c.domain) << c.name;
            EXPECT_EQ(s->error->code(), c.code) << c.name;
        } else {
            EXPECT_FALSE(s->error) << c.name;
        }
    }
    EXPECT_EQ(api.requests().size(), 0u);

    for (const char* bad : {R"({"items":"x"})", R"({"items":[],"total":-1})", R"({"items":[],"next":7})"}) {
        Ref<Error> error;
        EXPECT_FALSE(QOCSpotifyResponseSerializer::spotifyListPageForJSONObject(nlohmann::json::parse(bad), &error));
        ASSERT_TRUE(error) << bad;
        EXPECT_EQ(error->code(), QOCSpotifyErrorUnexpectedResponse) << bad;
    }
}

TEST_F(ListTest, AFailedPageRejectsTheLoadAndKeepsWhatArrived) {
    failAt = 100;
    auto list = firstPage();
    auto s = wait(list->loadAllPages());
    ASSERT_TRUE(s->error);
    EXPECT_EQ(s->error->code(), 500);
    EXPECT_GE(list->items().size(), 50u);
    for (std::size_t i = 0; i < list->items().size(); ++i) {
        const auto offset = list->pages()[i / 50]->offset();
        EXPECT_EQ(list->items()[i]->name(), "Playlist " + std::to_string(offset + i % 50));
    }
}

TEST_F(ListTest, ClearingCancelsTheLoadAndIgnoresLateReplies) {
    auto list = firstPage();
    holding = true;
    auto s = watch(list->loadAllPages());
    ASSERT_TRUE(heldCount(4));
    list->clear();
    releaseAll();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return s->done; }, 60));
    ASSERT_TRUE(s->error);
    EXPECT_EQ(s->error->code(), QOCSpotifyListCancelled);
    RunLoop::main().runUntil([] { return false; }, 0.2);
    EXPECT_TRUE(list->items().empty());
}

TEST_F(ListTest, NextPageLoadsAreSharedWhileOneRuns) {
    auto list = firstPage();
    auto first = watch(list->loadNextPage());
    auto second = watch(list->loadNextPage());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return first->done && second->done; }, 60));
    ASSERT_TRUE(first->value && *first->value);
    EXPECT_EQ(first->value->get(), second->value->get());
    EXPECT_EQ(requestedOffsets(), (std::vector<std::uint64_t>{50}));
    EXPECT_EQ(list->items().size(), 100u);
}

TEST(QOCSpotifyResponseSerializer, UsersAreSharedAndGainFieldsWhilePlaylistsAreNewEachTime) {
    const nlohmann::json bare = {{"type", "user"}, {"id", "shared"}, {"uri", "spotify:user:shared"}};
    nlohmann::json full = bare;
    full["display_name"] = "Shared";
    full["display_name"] = "  Shared ";
    full["images"] = {{{"url", "https://i.example/a.png"}, {"height", 640}, {"width", 640}},
                      {{"url", "file:///etc/passwd"}, {"height", 64}, {"width", 64}},
                      {{"url", "https://i.example/s.png"}, {"height", 64}, {"width", 64}},
                      {{"url", "https://i.example/u.png"}, {"height", 300}}};
    auto first = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(bare);
    ASSERT_TRUE(first);
    auto second = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(full);
    EXPECT_EQ(first.get(), second.get());
    auto user = Ref<QOCSpotifyUser>(dynamic_cast<QOCSpotifyUser*>(first.get()));
    EXPECT_EQ(user->displayName(), "Shared");
    const auto images = user->images();
    EXPECT_EQ(images.size(), 3u);
    EXPECT_EQ(images.at(QOCSpotifyImage::Small).URL, "https://i.example/s.png");
    EXPECT_EQ(images.at(QOCSpotifyImage::Unknown).URL, "https://i.example/u.png");
    EXPECT_EQ(user->bestImageForSize(QOCSpotifyImage::Medium)->URL, "https://i.example/a.png");

    // Held weakly: once nobody holds it, a reply makes a new one.
    const void* address = first.get();
    first = nullptr;
    second = nullptr;
    user = nullptr;
    EXPECT_FALSE(QOCSpotifyResponseSerializer::cachedObject("spotify:user:shared"));
    (void)address;

    const nlohmann::json playlist = {
        {"type", "playlist"}, {"id", "p"}, {"uri", "spotify:playlist:p"}, {"collaborative", true}, {"owner", bare}};
    auto a = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(playlist);
    auto b = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(playlist);
    ASSERT_TRUE(a && b);
    EXPECT_NE(a.get(), b.get());
    EXPECT_TRUE(a->isEqualToObject(*b));
    EXPECT_TRUE(dynamic_cast<QOCSpotifyPlaylist*>(a.get())->isCollaborative());

    const struct {
        const char* name;
        nlohmann::json entry;
    } dropped[] = {
        {"a local file", {{"type", "playlist"}, {"id", nullptr}, {"uri", "spotify:local:x"}}},
        {"no type", {{"id", "x"}, {"uri", "spotify:user:x"}}},
        {"an unknown type", {{"type", "show"}, {"id", "x"}, {"uri", "spotify:show:x"}}},
        {"a blank id", {{"type", "user"}, {"id", "  "}, {"uri", "spotify:user:y"}}},
        {"not an object", nlohmann::json::array()},
    };
    for (const auto& d : dropped)
        EXPECT_FALSE(QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(d.entry)) << d.name;
}

TEST(QOCSpotifyResponseSerializer, RacingRepliesAboutOneUserEndWithOneObjectHoldingEveryField) {
    constexpr int kThreads = 4;
    std::vector<Ref<QOCSpotifyObject>> seen(kThreads);
    std::vector<std::thread> threads;
    for (int t = 0; t < kThreads; ++t) {
        threads.emplace_back([&seen, t] {
            nlohmann::json reply = {{"type", "user"}, {"id", "racer"}, {"uri", "spotify:user:racer"}};
            if (t == 1) reply["display_name"] = "Racer";
            if (t == 2) reply["country"] = "NO";
            for (int i = 0; i < 200; ++i) {
                seen[t] = QOCSpotifyResponseSerializer::spotifyObjectForJSONObject(reply);
                (void)seen[t]->name();
            }
        });
    }
    for (auto& t : threads) t.join();
    for (const auto& object : seen) EXPECT_EQ(object.get(), seen[0].get());
    auto user = dynamic_cast<QOCSpotifyUser*>(seen[0].get());
    ASSERT_TRUE(user);
    EXPECT_EQ(user->displayName(), "Racer");
    EXPECT_EQ(user->country(), "NO");
}

}  // namespace
}  // namespace mixlo::test
