// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <fstream>
#include <thread>

#include "platform/media/VideoFramePlayer.h"
#include "tests/platform/media/MediaFixtures.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {
namespace {

// 64x36 at 10 frames a second: red for the first second, blue for the next.
const std::string& redThenBlue() {
    static const std::string path = [] {
        std::string out = TempFolder::forProgram() / "red-blue.mp4";
        if (shell("ffmpeg -nostdin -v error -y -filter_complex "
                  "'color=c=red:s=64x36:r=10:d=1[a];color=c=blue:s=64x36:r=10:d=1[b];[a][b]concat=n=2:v=1:a=0' "
                  "-c:v mpeg4 -q:v 2 " +
                  shellQuoted(out)) != 0)
            std::abort();
        return out;
    }();
    return path;
}

// The red and blue bytes of the pixel in the middle.
std::pair<int, int> redBlue(const Ref<Image>& image) {
    std::uint32_t argb = image->pixel(image->pixelWidth() / 2, image->pixelHeight() / 2);
    return {static_cast<int>((argb >> 16) & 0xff), static_cast<int>(argb & 0xff)};
}

bool isRed(const Ref<Image>& image) { return image && redBlue(image).first > 200 && redBlue(image).second < 60; }
bool isBlue(const Ref<Image>& image) { return image && redBlue(image).second > 200 && redBlue(image).first < 60; }

TEST(VideoFramePlayer, FramesFollowTheClockAndASeek) {
    std::atomic<double> now{0.0};
    Ref<Error> error;
    auto player = VideoFramePlayer::open(
        redThenBlue(), 100, 100, [&] { return now.load(); }, &error);
    ASSERT_TRUE(player) << (error ? error->localizedDescription() : "");
    EXPECT_NEAR(player->duration(), 2.0, 0.15);

    Ref<Image> frame;
    ASSERT_TRUE(waitFor([&] { return (frame = player->currentFrame()) != nullptr; }, 20.0));
    EXPECT_TRUE(isRed(frame));
    EXPECT_EQ(frame->pixelWidth(), 100) << "the picture fits the size asked for, keeping its shape";
    EXPECT_EQ(frame->pixelHeight(), 56);

    now = 0.55;
    EXPECT_TRUE(isRed(player->currentFrame())) << "at most two frames are decoded ahead";
    now = 1.35;
    EXPECT_TRUE(waitFor([&] { return isBlue(player->currentFrame()); }, 20.0));

    now = 0.4;
    player->seek(0.4);
    EXPECT_TRUE(waitFor([&] { return isRed(player->currentFrame()); }, 20.0));
    now = 1.5;
    player->seek(1.5);
    EXPECT_TRUE(waitFor([&] { return isBlue(player->currentFrame()); }, 20.0));
    EXPECT_FALSE(player->failed());

    player->stop();
    EXPECT_FALSE(player->currentFrame());
}

// The decode thread against a caller that seeks and reads frames at once.
TEST(VideoFramePlayer, SeeksWhileDecodingAreSafe) {
    std::atomic<double> now{0.0};
    auto player = VideoFramePlayer::open(
        redThenBlue(), 32, 32, [&] { return now.load(); }, nullptr);
    ASSERT_TRUE(player);
    for (int i = 0; i < 200; ++i) {
        now = (i % 20) * 0.1;
        if (i % 3 == 0) player->seek(now);
        player->currentFrame();
        if (i % 7 == 0) std::this_thread::yield();
    }
    now = 1.9;
    player->seek(1.9);
    EXPECT_TRUE(waitFor([&] { return isBlue(player->currentFrame()); }, 20.0));
}

TEST(VideoFramePlayer, RefusesWhatIsNotAReadableVideo) {
    TempFolder folder;
    const std::string text = folder / "notes.mp4", truncated = folder / "cut.mp4", sound = folder / "tone.m4a";
    std::ofstream(text) << "<html>not a film</html>";
    std::string whole;
    {
        std::ifstream in(redThenBlue(), std::ios::binary);
        whole.assign(std::istreambuf_iterator<char>(in), {});
    }
    std::ofstream(truncated, std::ios::binary) << whole.substr(0, 40);
    makeMediaFile(sound, 1);
    for (const auto& [path, code] : {std::pair{text, VideoFrameUnreadable}, std::pair{truncated, VideoFrameUnreadable},
                                     std::pair{sound, VideoFrameNoVideo}}) {
        Ref<Error> error;
        EXPECT_FALSE(VideoFramePlayer::open(path, 64, 64, nullptr, &error)) << path;
        ASSERT_TRUE(error) << path;
        EXPECT_EQ(error->domain(), kVideoFramePlayerErrorDomain);
        EXPECT_EQ(error->code(), code) << path;
    }
    Ref<Error> error;
    EXPECT_FALSE(VideoFramePlayer::open(folder.path(), 64, 64, nullptr, &error)) << "a folder is not a file";
    EXPECT_TRUE(error);
}

}  // namespace
}  // namespace mixlo::test
