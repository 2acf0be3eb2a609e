// SPDX-License-Identifier: GPL-3.0-or-later
#include <cairo.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <thread>

#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyImageLoader.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyUser.h"
#include "platform/runtime/Observation.h"
#include "tests/External/MediaLibrary/MediaLibrary/WebAPI/WebApiFixture.h"

namespace mixlo::test {
namespace {

using json = nlohmann::json;

std::string png(int side) {
    cairo_surface_t* surface = cairo_image_surface_create(CAIRO_FORMAT_ARGB32, side, side);
    std::string bytes;
    cairo_surface_write_to_png_stream(
        surface,
        [](void* out, const unsigned char* data, unsigned int length) {
            static_cast<std::string*>(out)->append(reinterpret_cast<const char*>(data), length);
            return CAIRO_STATUS_SUCCESS;
        },
        &bytes);
    cairo_surface_destroy(surface);
    return bytes;
}

class ImageTest : public WebApiTest {
protected:
    ImageTest() {
        QOCSpotifyImageLoader::shared().setCAFile(configuration.caFile);
        manager = makeManager();
        manager->setSession(sessionWith(3600));
        api.route("GET", "/img/640.png",
                  [](const RecordedRequest&) { return CannedReply(200, png(64), {}, "image/png"); });
        api.route("GET", "/img/300.png",
                  [](const RecordedRequest&) { return CannedReply(200, png(30), {}, "image/png"); });
    }
    // A user whose pictures are `images`: (height, path on the web API server).
    Ref<QOCSpotifyUser> withImages(const std::string& id, std::vector<std::pair<int, std::string>> images) {
        json list = json::array();
        for (const auto& [height, path] : images)
            list.push_back({{"url", api.base() + path}, {"height", height}, {"width", height}});
        return QOCSpotifyUser::fromJSON({{"id", id}, {"uri", "spotify:user:" + id}, {"images", list}});
    }
    std::size_t imageRequests(const std::string& path) const { return api.count("GET", path); }
};

TEST_F(ImageTest, APictureLoadsOnceWithoutATokenAndIsAnnounced) {
    auto user = withImages("pic1", {{640, "/img/640.png"}, {300, "/img/300.png"}});
    int announced = 0;
    auto observation = user->observe("largeImage", ObservingNone, [&](const Change&) { ++announced; });
    EXPECT_FALSE(user->largeImage());
    EXPECT_FALSE(user->largeImage());  // already on its way
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return announced > 0; }, 10));
    ASSERT_TRUE(user->largeImage());
    EXPECT_EQ(user->largeImage()->pixelWidth(), 64);
    EXPECT_EQ(user->cachedImageOfSize(QOCSpotifyImage::Large).get(), user->largeImage().get());
    EXPECT_FALSE(user->cachedImageOfSize(QOCSpotifyImage::Medium));
    EXPECT_EQ(imageRequests("/img/640.png"), 1u);
    EXPECT_EQ(announced, 1);
    for (const auto& r : api.requests()) EXPECT_EQ(r.header("authorization"), "") << r.path;

    // A small picture is fetched at medium resolution where there is one.
    auto small = withImages("pic2", {{64, "/img/64.png"}, {300, "/img/300.png"}});
    EXPECT_FALSE(small->smallImage());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return bool(small->smallImage()); }, 10));
    EXPECT_EQ(imageRequests("/img/64.png"), 0u);
    EXPECT_EQ(imageRequests("/img/300.png"), 1u);
}

TEST_F(ImageTest, HostilePicturesFailAndAreTriedAgainAfterAMinute) {
    api.script("GET", "/img/flaky.png", {CannedReply(500), CannedReply(200, png(8), {}, "image/png")});
    api.route("GET", "/img/garbage.png",
              [](const RecordedRequest&) { return CannedReply(200, "not a picture", {}, "image/png"); });
    api.route("GET", "/img/huge.png", [](const RecordedRequest&) {
        CannedReply endless(200, "", {}, "image/png");
        endless.stream = [](std::string& piece) {
            piece.assign(64 * 1024, 'x');
            return true;
        };
        return endless;
    });
    api.route("GET", "/img/away.png", [](const RecordedRequest&) {
        return CannedReply(302, "", {{"Location", "http://127.0.0.1:1/img/640.png"}});
    });
    for (const char* path : {"/img/flaky.png", "/img/garbage.png", "/img/huge.png", "/img/away.png"}) {
        auto user = withImages(std::string("bad") + path[5], {{640, path}});
        EXPECT_FALSE(user->largeImage()) << path;
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return imageRequests(path) == 1; }, 10)) << path;
        RunLoop::main().runUntil([] { return false; }, 0.3);
        EXPECT_FALSE(user->largeImage()) << path;
        EXPECT_EQ(imageRequests(path), 1u) << path;  // not again within the minute
        if (std::string(path) == "/img/flaky.png") {
            RunLoop::main().advance(61);
            EXPECT_FALSE(user->largeImage());
            ASSERT_TRUE(RunLoop::main().runUntil([&] { return bool(user->largeImage()); }, 10));
            EXPECT_EQ(imageRequests(path), 2u);
        }
    }
}

TEST_F(ImageTest, AtMostFivePicturesLoadAtOnce) {
    std::atomic<int> inFlight{0}, most{0};
    for (int i = 0; i < 8; ++i)
        api.route("GET", "/img/slow" + std::to_string(i) + ".png", [&](const RecordedRequest&) {
            const int now = ++inFlight;
            int seen = most.load();
            while (now > seen && !most.compare_exchange_weak(seen, now)) {
            }
            std::this_thread::sleep_for(std::chrono::milliseconds(150));
            --inFlight;
            return CannedReply(200, png(4), {}, "image/png");
        });
    std::vector<Ref<QOCSpotifyUser>> users;
    for (int i = 0; i < 8; ++i) {
        users.push_back(withImages("slow" + std::to_string(i), {{640, "/img/slow" + std::to_string(i) + ".png"}}));
        EXPECT_FALSE(users.back()->largeImage());
    }
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] { return std::all_of(users.begin(), users.end(), [](const auto& u) { return bool(u->largeImage()); }); },
        20));
    EXPECT_EQ(most.load(), 5);
}

}  // namespace
}  // namespace mixlo::test
