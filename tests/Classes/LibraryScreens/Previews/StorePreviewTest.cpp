// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <thread>

#include "Classes/LibraryScreens/StorePreviewViewController.h"
#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Store/StorePreviewDownload.h"
#include "platform/audio/AudioTypes.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/Processes.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TempFolder.h"
#include "tests/support/store/StoreServer.h"

namespace mixlo::test {
namespace {

// 3 s of a red 320x180 picture over a 660 Hz tone at ffmpeg's sine level
// (1/8), its index at the end as ffmpeg writes it by default.
const std::string& previewBytes() {
    static const std::string bytes = [] {
        const std::string path = TempFolder::forProgram() / "preview.mp4";
        const std::string command =
            "ffmpeg -nostdin -v error -y -f lavfi -i color=c=red:s=320x180:r=25:d=3 "
            "-f lavfi -i sine=frequency=660:sample_rate=" +
            std::to_string(int(kSessionSampleRate)) +
            ":duration=3 -c:v mpeg4 -q:v 2 -c:a aac -b:a 192k "
            "-shortest '" +
            path + "'";
        if (std::system(command.c_str()) != 0) std::abort();
        return readTextFile(path);
    }();
    return bytes;
}

std::size_t filesIn(const std::string& folder) {
    std::error_code ec;
    std::size_t n = 0;
    for (auto it = std::filesystem::directory_iterator(folder, ec); !ec && it != std::filesystem::directory_iterator();
         ++it)
        ++n;
    return n;
}

bool showsText(const Window& window, const std::string& text) {
    for (const TextRun& run : window.textRuns())
        if (run.text == text) return true;
    return false;
}

constexpr double kSineLevel = 0.125;

// The preview screen over the real engine and the loopback store.
class StorePreviewTest : public RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setPreCueVolume(1.0f);
        server.reset();
        player = make<QOMediaPreviewPlayer>(controller.get());
        PVMediaAudioPlayer::setSharedPlayer(player);
        window = makeWindow({1024, 768}, 1);
        window->setCollectsTextRuns(true);
        root = make<ViewController>();
        window->setRootViewController(root);
    }
    void TearDown() override {
        window->setRootViewController(nullptr);
        window = nullptr;
        PVMediaAudioPlayer::setSharedPlayer(nullptr);
        player = nullptr;
        RenderedEngine::TearDown();
    }
    Ref<StorePreviewViewController> present(const std::string& url) {
        auto preview = make<StorePreviewViewController>(url, server.caFile(), previews);
        WeakRef<StorePreviewViewController> weak(preview.get());
        root->presentViewController(preview, false, [weak] {
            if (auto shown = weak.lock()) shown->startPlayback();
        });
        window->renderFrame();
        return preview;
    }
    // Done, and the dismissal drawn to its end.
    void close(StorePreviewViewController& preview) {
        preview.doneButton().sendActionsForControlEvents(ControlEventTouchUpInside);
        // The slide down runs on the loop's clock, which the engine's renders step.
        for (int i = 0; i < 10; ++i) {
            RunLoop::main().advance(0.1);
            window->renderFrame();
        }
        EXPECT_EQ(root->presentedViewController(), nullptr);
    }
    void render(double seconds) {
        run(seconds, [&](double) {
            QOAudioFilePlayer& rec = *controller->recPlayer();
            for (int i = 0; i < 2000 && rec.playing(); ++i) {
                const std::int64_t left = rec.frameCount() - rec.renderPosition();
                if (rec.nextTimeResetFrame() == QOAudioFilePlayer::kNoResetFrame &&
                    rec.numFramesReady() >= std::min<std::int64_t>(4096, std::max<std::int64_t>(left - 8, 0)))
                    break;
                rec.wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
            settleFeeders();
        });
    }
    double level(std::size_t channel, double hz) const {
        const std::vector<float>& s = out[channel];
        const auto half = static_cast<std::ptrdiff_t>(kRate / 2);
        return decibels(toneAmplitude(std::vector<float>(s.end() - half, s.end()), hz));
    }

    StoreServer& server = StoreServer::forProgram();
    TempFolder folder;
    std::string previews = folder / "StorePreviews";
    Ref<QOMediaPreviewPlayer> player;
    Ref<Window> window;
    Ref<ViewController> root;
};

TEST_F(StorePreviewTest, ThePreviewIsSeenFullScreenAndHeardOnTheCuePair) {
    server.setReply("/preview/", {200, previewBytes(), "video/mp4"});
    auto preview = present(server.base() + "/preview/1/1001.mp4");
    StorePreviewPlayer& store = preview->player();
    // While the file comes the slider cannot be moved.
    EXPECT_FALSE(preview->timeView().scrubberSlider().isEnabled());
    EXPECT_EQ(preview->timeView().scrubberSlider().maximumValue(), 1.0);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->state() == PVMediaAudioPlayer::Playing; }, 30.0));
    EXPECT_EQ(store.status(), StorePreviewPlayer::ReadyToPlay);
    EXPECT_EQ(filesIn(previews), 1u);
    EXPECT_EQ(std::filesystem::status(previews).permissions(), std::filesystem::perms::owner_all);
    EXPECT_EQ(std::filesystem::status(store.path()).permissions(),
              std::filesystem::perms::owner_read | std::filesystem::perms::owner_write);

    render(1.2);
    const double measured = level(2, 660), expected = decibels(kSineLevel);
    EXPECT_NEAR(measured, expected, 1.0) << "the preview's tone on the cue pair";
    EXPECT_NEAR(level(3, 660), expected, 1.0);
    EXPECT_LT(level(0, 660), -90.0) << "the preview stays off the main pair";

    // The picture: red across the middle of the screen, fitted to its width.
    // The decode thread does not wake the loop: the screen is asked for its picture.
    ASSERT_TRUE(waitFor(
        [&] {
            preview->refresh();
            return preview->frameView().image() != nullptr;
        },
        20.0));
    auto frame = renderPng(*window, folder);
    EXPECT_THAT(frame->rgb(512, 384), ColorNear(std::array<int, 3>{255, 0, 0}, 40));
    EXPECT_THAT(frame->rgb(512, 60), ColorNear(std::array<int, 3>{0, 0, 0}, 10)) << "black above the fitted picture";
    EXPECT_TRUE(showsText(*window, "0:02")) << "1.2 s played, rounded up";
    EXPECT_TRUE(showsText(*window, "-0:01"));
    EXPECT_TRUE(preview->timeView().scrubberSlider().isEnabled());
    EXPECT_NEAR(preview->timeView().scrubberSlider().maximumValue(), 3.0, 0.1);

    // A held thumb is left alone by updates; lifting it seeks to the whole second above.
    Slider& slider = preview->timeView().scrubberSlider();
    slider.sendActionsForControlEvents(ControlEventTouchDown);
    slider.setValue(0.3);
    slider.sendActionsForControlEvents(ControlEventValueChanged);
    preview->refresh();
    EXPECT_TRUE(preview->timeView().isScrubbing());
    EXPECT_EQ(slider.value(), 0.3);
    window->renderFrame();
    EXPECT_TRUE(showsText(*window, "0:01")) << "the held thumb's time shows";
    slider.sendActionsForControlEvents(ControlEventTouchUpOutside);
    EXPECT_FALSE(preview->timeView().isScrubbing());
    EXPECT_NEAR(player->currentTime(), 1.0, 0.05);

    // Done ends the sound and deletes the file.
    const std::string path = store.path();
    close(*preview);
    EXPECT_EQ(player->state(), PVMediaAudioPlayer::Unloaded);
    EXPECT_FALSE(std::filesystem::exists(path));
    EXPECT_EQ(filesIn(previews), 0u);
}

TEST_F(StorePreviewTest, AHostilePreviewIsRefusedWithItsReasonShown) {
    const std::string& good = previewBytes();
    struct Case {
        const char* name;
        std::string url;
        StoreReply reply;
        StorePreviewErrorCode code;
    };
    const std::string base = server.base();
    const std::vector<Case> cases = {
        {"an html page",
         base + "/preview/a.mp4",
         {200, "<html><body>Sold out</body></html>", "text/html"},
         kStorePreviewNotAVideo},
        {"over 50 MiB",
         base + "/preview/b.mp4",
         {200, std::string(50u << 20, '\0') + "ftypisom", "video/mp4"},
         kStorePreviewNotLoaded},
        {"truncated", base + "/preview/c.mp4", {200, good.substr(0, good.size() / 2), "video/mp4"}, {}},
        {"not found", base + "/preview/d.mp4", {404, "{}", "application/json"}, kStorePreviewNotLoaded},
        {"plain http", "http://127.0.0.1:9/preview/e.mp4", {}, kStorePreviewAddressRefused},
        {"credentials", "https://user:secret@127.0.0.1:9/preview/f.mp4", {}, kStorePreviewAddressRefused},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        server.clearReplies();
        server.setReply("/preview/", c.reply);
        auto preview = present(c.url);
        ASSERT_TRUE(
            RunLoop::main().runUntil([&] { return preview->player().status() == StorePreviewPlayer::Failed; }, 60.0));
        const Ref<Error>& error = preview->player().error();
        ASSERT_TRUE(error);
        if (std::string(c.name) == "truncated") {
            EXPECT_EQ(error->domain(), kVideoFramePlayerErrorDomain) << "the file came but cannot be decoded";
        } else {
            EXPECT_EQ(error->domain(), kStorePreviewErrorDomain);
            EXPECT_EQ(error->code(), c.code);
        }
        window->renderFrame();
        EXPECT_TRUE(showsText(*window, error->localizedDescription()));
        EXPECT_FALSE(preview->timeView().scrubberSlider().isEnabled());
        EXPECT_FALSE(preview->playButton().isEnabled());
        EXPECT_EQ(player->currentItem(), nullptr) << "nothing reached the preview player";
        close(*preview);
        EXPECT_EQ(filesIn(previews), 0u) << "nothing is left behind";
    }
}

TEST(StorePreviewText, ElapsedRoundsUpAndRemainingCutsDown) {
    struct Case {
        double duration, at;
        const char* elapsed;
        const char* remaining;
    };
    for (const Case& c :
         {Case{59.5, 0.0, "0:00", "-0:59"}, Case{59.5, 59.2, "1:00", "-0:00"}, Case{200.0, 75.2, "1:16", "-2:04"},
          Case{4600.0, 4500.0, "75:00", "-1:40"}, Case{NAN, NAN, "0:00", "-0:00"}, Case{3.0, 3.4, "0:04", "-0:00"}}) {
        EXPECT_EQ(StorePreviewViewController::elapsedText(c.at), c.elapsed) << c.at;
        EXPECT_EQ(StorePreviewViewController::remainingText(c.duration, c.at), c.remaining) << c.at;
    }
}

TEST(StorePreviewFolder, LeftoversOfAFormerRunAreRemoved) {
    TempFolder folder;
    const std::string previews = folder / "StorePreviews", outside = folder / "keep.txt";
    std::filesystem::create_directory(previews);
    std::ofstream(previews + "/preview-abc123.mp4") << "old";
    std::ofstream(outside) << "mine";
    std::filesystem::create_symlink(outside, previews + "/link");
    StorePreviewDownload::removeLeftovers(previews);
    EXPECT_FALSE(std::filesystem::exists(previews + "/preview-abc123.mp4"));
    EXPECT_TRUE(std::filesystem::exists(outside)) << "a link's target is not touched";
}

}  // namespace
}  // namespace mixlo::test
