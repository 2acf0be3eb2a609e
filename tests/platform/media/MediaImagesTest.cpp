// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

extern "C" {
#include <libavutil/log.h>
}

#include <algorithm>
#include <atomic>
#include <cstdarg>
#include <cstdio>
#include <fstream>
#include <iterator>
#include <mutex>
#include <random>
#include <thread>

#include "platform/media/ImageCache.h"
#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaImages.h"
#include "platform/media/MusicItem.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
namespace {

// Red, green, blue of a premultiplied opaque pixel.
std::array<int, 3> rgb(std::uint32_t argb) {
    return {static_cast<int>((argb >> 16) & 0xFF), static_cast<int>((argb >> 8) & 0xFF), static_cast<int>(argb & 0xFF)};
}

TEST(MediaImages, EmbeddedArtworkDecodesAndScalesKeepingItsColour) {
    TempFolder folder;
    for (const char* name : {"a.mp3", "a.flac", "a.m4a"}) {
        SCOPED_TRACE(name);
        std::string path = folder / name;
        test::makeMediaFile(path, 1, {"Pictured", "", "", "", 0, 0, true});
        std::vector<std::uint8_t> bytes = readEmbeddedArtwork(path);
        ASSERT_FALSE(bytes.empty());
        Ref<Error> error;
        Ref<Image> full = decodeArtwork(bytes, 300, 300, ImageScaling::Fit, &error);
        ASSERT_TRUE(full) << error->description();
        EXPECT_EQ(full->pixelWidth(), 300);
        EXPECT_EQ(full->pixelHeight(), 300);
        Ref<Image> small = decodeArtwork(bytes, 64, 64, ImageScaling::Fit, &error);
        ASSERT_TRUE(small);
        EXPECT_EQ(small->pixelWidth(), 64);
        for (auto [x, y] : {std::pair{0, 0}, {32, 32}, {63, 63}}) {
            auto [r, g, b] = rgb(small->pixel(x, y));
            EXPECT_NEAR(r, 255, 5);  // within 2 %
            EXPECT_NEAR(g, 0, 5);
            EXPECT_NEAR(b, 0, 5);
        }
    }
    MediaItemRecord record;
    record.path = folder / "a.mp3";
    record.info.hasArtwork = true;
    Ref<Image> art = make<MusicItem>(record)->artwork(100, 50);
    ASSERT_TRUE(art);
    EXPECT_EQ(art->pixelWidth(), 50);  // fits: square art in a wide box
    EXPECT_EQ(art->pixelHeight(), 50);
}

// FFmpeg's warnings and errors while it is in force (its log is process-wide).
class FfmpegLogCapture {
public:
    FfmpegLogCapture() { av_log_set_callback(&FfmpegLogCapture::capture); }
    ~FfmpegLogCapture() { av_log_set_callback(av_log_default_callback); }
    std::vector<std::string> taken() {
        std::lock_guard lock(mutex());
        return std::exchange(lines(), {});
    }

private:
    static std::mutex& mutex() {
        static std::mutex m;
        return m;
    }
    static std::vector<std::string>& lines() {
        static std::vector<std::string> v;
        return v;
    }
    static void capture(void*, int level, const char* format, va_list args) {
        if (level > AV_LOG_WARNING) return;
        std::string line(1024, '\0');
        const int length = std::vsnprintf(line.data(), line.size(), format, args);
        line.resize(static_cast<std::size_t>(std::clamp(length, 0, 1023)));
        std::lock_guard lock(mutex());
        lines().push_back(std::move(line));
    }
};

TEST(MediaImages, JpegCoversDecodeSilentlyInTheirFullRangeColours) {
    TempFolder folder;
    // Read as limited range, each of these would be 10-20 levels off.
    struct Case {
        const char* pixelFormat;
        std::array<int, 3> colour;
    };
    const Case cases[] = {{"yuvj420p", {200, 80, 40}}, {"yuvj422p", {24, 24, 24}}, {"yuvj444p", {230, 230, 240}}};
    FfmpegLogCapture log;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pixelFormat);
        const std::string path = folder / (std::string(c.pixelFormat) + ".jpg");
        char colour[8];
        std::snprintf(colour, sizeof colour, "%02X%02X%02X", c.colour[0], c.colour[1], c.colour[2]);
        ASSERT_EQ(test::shell(std::string("ffmpeg -nostdin -v error -y -f lavfi -i color=c=0x") + colour +
                              ":s=96x96 -frames:v 1 -q:v 1 -pix_fmt " + c.pixelFormat + " " + test::shellQuoted(path)),
                  0);
        std::ifstream file(path, std::ios::binary);
        const std::vector<std::uint8_t> bytes{std::istreambuf_iterator<char>(file), {}};
        Ref<Error> error;
        Ref<Image> image = decodeArtwork(bytes, 48, 48, ImageScaling::Fill, &error);
        ASSERT_TRUE(image) << error->description();
        for (auto [x, y] : {std::pair{0, 0}, {24, 24}, {47, 47}}) {
            auto [r, g, b] = rgb(image->pixel(x, y));
            EXPECT_NEAR(r, c.colour[0], 4);
            EXPECT_NEAR(g, c.colour[1], 4);
            EXPECT_NEAR(b, c.colour[2], 4);
        }
    }
    EXPECT_EQ(log.taken(), std::vector<std::string>{});
}

TEST(MediaImages, HostileArtworkGivesAnError) {
    std::vector<std::uint8_t> png = {0x89, 'P', 'N', 'G', '\r', '\n', 0x1a, '\n'};
    // An IHDR claiming 100000 x 100000 pixels.
    std::vector<std::uint8_t> huge = png;
    std::vector<std::uint8_t> ihdr = {0, 0,    0,    13, 'I', 'H', 'D', 'R', 0, 1, 0x86, 0xA0, 0,
                                      1, 0x86, 0xA0, 8,  6,   0,   0,   0,   0, 0, 0,    0};
    huge.insert(huge.end(), ihdr.begin(), ihdr.end());
    std::mt19937 random(3);
    std::vector<std::uint8_t> noise(4096);
    for (auto& b : noise) b = static_cast<std::uint8_t>(random());
    std::vector<std::uint8_t> jpegNoise = {0xFF, 0xD8, 0xFF};
    jpegNoise.insert(jpegNoise.end(), noise.begin(), noise.end());
    struct Case {
        std::string label;
        std::vector<std::uint8_t> bytes;
    };
    const Case cases[] = {{"empty", {}},
                          {"PNG signature only", png},
                          {"forged size", huge},
                          {"noise", noise},
                          {"JPEG marker then noise", jpegNoise}};
    for (const auto& c : cases) {
        SCOPED_TRACE(c.label);
        Ref<Error> error;
        EXPECT_FALSE(decodeArtwork(c.bytes, 64, 64, ImageScaling::Fit, &error));
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), kMediaImageErrorDomain);
    }
}

TEST(MediaImages, AVideoThumbnailFitsItsBox) {
    TempFolder folder;
    std::string clip = folder / "clip.mp4";
    test::makeMediaFile(clip, 1);  // 64 x 36, shorter than 5 s: its last frame
    Ref<Error> error;
    Ref<Image> thumb = videoThumbnail(clip, 340, 200, ImageScaling::Fit, &error);
    ASSERT_TRUE(thumb) << error->description();
    EXPECT_EQ(thumb->pixelWidth(), 340);
    EXPECT_EQ(thumb->pixelHeight(), 191);
    Ref<Image> filled = videoThumbnail(clip, 256, 256, ImageScaling::Fill, &error);
    ASSERT_TRUE(filled);
    EXPECT_EQ(filled->pixelWidth(), 256);
    EXPECT_EQ(filled->pixelHeight(), 256);
    EXPECT_FALSE(videoThumbnail(folder / "none.mp4", 10, 10, ImageScaling::Fit, &error));
    test::makeMediaFile(folder / "tone.wav", 1);
    error = nullptr;
    EXPECT_FALSE(videoThumbnail(folder / "tone.wav", 10, 10, ImageScaling::Fit, &error));
    ASSERT_TRUE(error);
    EXPECT_EQ(error->code(), MediaImageNoVideo);
}

Ref<Image> imageOf(int side) {
    return Image::draw({static_cast<double>(side), static_cast<double>(side)}, 1.0, [](cairo_t*) {});
}

TEST(ImageCache, DropsTheLeastRecentlyUsedPastItsBudget) {
    ImageCache cache(3 * 10 * 10 * 4);  // three 10 x 10 images
    for (const char* key : {"a", "b", "c"}) cache.setObject(key, imageOf(10));
    EXPECT_TRUE(cache.object("a"));  // now the most recent
    cache.setObject("d", imageOf(10));
    EXPECT_FALSE(cache.object("b"));
    EXPECT_TRUE(cache.object("a"));
    EXPECT_TRUE(cache.object("c"));
    EXPECT_EQ(cache.totalBytes(), 3u * 400);
    cache.setObject("big", imageOf(20));  // alone past the budget: kept, the rest go
    EXPECT_TRUE(cache.object("big"));
    EXPECT_EQ(cache.totalBytes(), 1600u);
    cache.removeAllObjects();
    EXPECT_EQ(cache.totalBytes(), 0u);
}

TEST(ImageCache, ManyThreadsAtOnce) {
    ImageCache cache(50 * 8 * 8 * 4);
    std::vector<Ref<Image>> images;
    for (int i = 0; i < 8; ++i) images.push_back(imageOf(8));
    std::vector<std::thread> threads;
    std::atomic<int> hits{0};
    for (int t = 0; t < 4; ++t) {
        threads.emplace_back([&, t] {
            for (int i = 0; i < 2000; ++i) {
                // A cycle of 100 keys through 50 places always misses in
                // one thread alone; each thread's hot key, read every fourth
                // turn, stays and hits whatever the scheduling.
                std::string key = i % 4 == 0 ? "hot" + std::to_string(t) : std::to_string((i * 7 + t) % 100);
                if (cache.object(key))
                    ++hits;
                else
                    cache.setObject(key, images[static_cast<std::size_t>(i) % images.size()]);
                if (i % 97 == 0) cache.removeObject(key);
            }
        });
    }
    for (auto& t : threads) t.join();
    EXPECT_LE(cache.totalBytes(), 50u * 8 * 8 * 4);
    EXPECT_GT(hits.load(), 0);
}

}  // namespace
}  // namespace mixlo
