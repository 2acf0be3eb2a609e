// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>
#include <optional>

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesAccessor.h"
#include "External/MediaLibrary/MediaLibrary/Store/PViTunesGenre.h"
#include "External/MediaLibrary/MediaLibrary/Store/StoreErrors.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/LogCapture.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/ScopedVariable.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo {
namespace {

struct Recorder : PVAccessorDelegate {
    std::optional<std::vector<Ref<PViTunesItem>>> result;
    Ref<Error> error;
    int calls = 0;
    void accessorDidFinish(PVAccessor&, const std::vector<Ref<PViTunesItem>>& items) override {
        result = items;
        ++calls;
    }
    void accessorDidFail(PVAccessor&, const Ref<Error>& e) override {
        error = e;
        ++calls;
    }
    bool wait() {
        return RunLoop::main().runUntil([&] { return calls > 0; }, 30.0);
    }
};

class PViTunesAccessorTest : public ::testing::Test {
protected:
    TempFolder folder;
    test::StoreServer server;
    test::ScopedVariable config{"MIXLO_STORE_CONFIG", server.writeConfiguration(folder.path())};
    UserDefaults defaults{folder.path() + "/defaults.plist"};
    Recorder recorder;

    void SetUp() override { defaults.setObject(Value("us"), kPViTunesStoreCountryCode); }

    Ref<PViTunesAccessor> accessor(std::int64_t perPage = 25) {
        auto a = make<PViTunesAccessor>(&recorder, &defaults);
        a->setResultsPerPage(perPage);
        return a;
    }
};

TEST_F(PViTunesAccessorTest, AChartPageIsAskedForByCountryLimitAndGenreOverHttpsWithTheStoresHeaders) {
    auto genre = make<PViTunesGenre>("Rock", "21");
    auto a = accessor(25);
    a->topItemsForGenre(genre.get(), 0);
    EXPECT_TRUE(a->isRunning());
    ASSERT_TRUE(recorder.wait());
    EXPECT_FALSE(a->isRunning());
    ASSERT_TRUE(recorder.result) << (recorder.error ? recorder.error->description() : "");
    EXPECT_EQ(recorder.result->size(), 25u);
    EXPECT_EQ((*recorder.result)[0]->name, "Copper Sky");
    EXPECT_EQ((*recorder.result)[2]->position, 3u);

    auto chart = accessor(50);
    Recorder second;
    chart->setDelegate(&second);
    chart->topItemsForGenre(nullptr, 0);
    ASSERT_TRUE(second.wait());
    EXPECT_EQ(second.result->size(), 50u);

    const auto requests = server.requests();
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rawPath, "/us/rss/topmusicvideos/limit=25/genre=21/json");
    EXPECT_EQ(requests[1].rawPath, "/us/rss/topmusicvideos/limit=50/json");
    for (const auto& r : requests) {
        EXPECT_EQ(r.method, "GET");
        EXPECT_EQ(r.header("user-agent").rfind("Mixlo", 0), 0u) << r.header("user-agent");
        EXPECT_NE(r.header("accept-encoding").find("gzip"), std::string::npos);
        EXPECT_EQ(r.header("authorization"), "");
        EXPECT_EQ(r.header("cookie"), "");
    }
}

TEST_F(PViTunesAccessorTest, ASearchSendsItsTermEncodedWithTheMusicVideoParametersAndNoPageSize) {
    auto a = accessor();
    a->search("a b&c", nullptr, 0);
    ASSERT_TRUE(recorder.wait());
    auto genre = make<PViTunesGenre>("Pop", "14");
    Recorder second;
    auto b = make<PViTunesAccessor>(&second, &defaults);
    b->search("Copper", genre.get(), 0);
    ASSERT_TRUE(second.wait());
    ASSERT_TRUE(second.result);
    ASSERT_EQ(second.result->size(), 1u);
    EXPECT_EQ((*second.result)[0]->identifier, "1001");
    EXPECT_EQ((*second.result)[0]->position, 0u);

    const auto requests = server.requestsTo("/us/search");
    ASSERT_EQ(requests.size(), 2u);
    EXPECT_EQ(requests[0].rawQuery, "media=musicVideo&entity=musicVideo&term=a%20b%26c");
    EXPECT_EQ(requests[1].rawQuery, "media=musicVideo&entity=musicVideo&genreIndex=14&term=Copper");
}

TEST_F(PViTunesAccessorTest, FailuresOfTheStoreReachTheDelegateOnceWithTheirCodes) {
    struct Failure {
        const char* name;
        test::StoreReply reply;
        long code;
    };
    const std::string padded = R"({"feed": {"entry": [)" + std::string(20 << 20, ' ') + "]}}";
    const Failure failures[] = {
        {"404", {404, R"({"error":"notFound"})"}, 404},
        {"500", {500, "oops", "text/plain"}, 500},
        {"html", {200, "<html></html>", "text/html"}, kStoreUnavailable},
        {"no content type", {200, "{}", ""}, kStoreUnavailable},
        {"not JSON", {200, "{", "application/json"}, kStoreInvalidResponse},
        // Past the 8 MiB cap once decoded, however it travels.
        {"20 MiB decoded", {200, padded, "application/json"}, 0},
    };
    test::LogCapture log;
    for (const auto& f : failures) {
        SCOPED_TRACE(f.name);
        server.clearReplies();
        server.setReply("/us/rss", f.reply);
        Recorder r;
        auto a = make<PViTunesAccessor>(&r, &defaults);
        a->topItemsForGenre(nullptr, 0);
        ASSERT_TRUE(r.wait());
        RunLoop::main().runOnce();
        EXPECT_EQ(r.calls, 1);
        ASSERT_TRUE(r.error);
        if (f.code) {
            EXPECT_EQ(r.error->domain(), kStoreErrorDomain);
            EXPECT_EQ(r.error->code(), f.code);
        } else {
            EXPECT_EQ(r.error->domain(), kHttpErrorDomain);
        }
    }
}

TEST_F(PViTunesAccessorTest, WithoutAnHttpsConfigurationNothingIsSentAndTheRequestFailsAt1002) {
    struct Setting {
        const char* name;
        std::string text;
        mode_t mode;
    };
    const Setting settings[] = {
        {"missing", "", 0},
        {"plain http", R"({"storeBase": "http://127.0.0.1:1", "receiptPublicKey": "k"})", 0600},
        {"credentials", R"({"storeBase": "https://u:p@127.0.0.1:1", "receiptPublicKey": "k"})", 0600},
        {"others may write it", "", 0666},
    };
    test::LogCapture log;
    for (const auto& s : settings) {
        SCOPED_TRACE(s.name);
        const std::string path = folder.path() + "/Store-" + std::to_string(&s - settings) + ".json";
        if (s.mode == 0666) {
            server.writeConfiguration(folder.path());
            std::filesystem::copy_file(folder.path() + "/Store.json", path);
        } else if (s.mode) {
            std::ofstream(path) << s.text;
        }
        if (s.mode) ::chmod(path.c_str(), s.mode);
        test::ScopedVariable use("MIXLO_STORE_CONFIG", path);
        Recorder r;
        auto a = make<PViTunesAccessor>(&r, &defaults);
        a->topItemsForGenre(nullptr, 0);
        ASSERT_TRUE(r.wait());
        ASSERT_TRUE(r.error);
        EXPECT_EQ(r.error->code(), kStoreUnavailable);
    }
    EXPECT_TRUE(server.requests().empty());
}

TEST_F(PViTunesAccessorTest, ACancelledAccessorStaysSilentAndACallWhileRunningIsIgnored) {
    server.hold("/us/rss");
    auto a = accessor();
    a->topItemsForGenre(nullptr, 0);
    a->search("Copper", nullptr, 0);  // ignored: the chart is running
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return server.requests().size() == 1; }, 30.0));
    a->cancel();
    server.release();
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !a->isRunning(); }, 30.0));
    RunLoop::main().runOnce();
    EXPECT_EQ(recorder.calls, 0);
    EXPECT_EQ(server.requests().size(), 1u);
    EXPECT_EQ(PVAccessor::networkActivityUsers(), 0);
}

}  // namespace
}  // namespace mixlo
