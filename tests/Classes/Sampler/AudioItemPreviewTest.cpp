// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Sampler/AudioItemPreview.h"
#include "Classes/Sampler/Samples/QOSampleCollection.h"
#include "tests/Classes/Sampler/SamplerEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

class AudioItemPreviewTest : public test::SamplerEngine {
protected:
    void SetUp() override {
        SamplerEngine::SetUp();
        burst(documents("preview.wav"), 500.0, 2.0, 0.501187f);
        collection = make<QOSampleCollection>(documents(""), false);
        ASSERT_EQ(collection->samples().size(), 1u);
        sample = collection->samples().front();
    }
    // The engine again, on an output of `channels`.
    void rebuild(std::uint32_t channels) {
        controller = nullptr;
        controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(channels));
        controller->awakeFromNib();
        ASSERT_TRUE(controller->stopGraph());
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), channels, kSlice);
        ASSERT_TRUE(renderer->prepare());
    }
    void playDecks() {
        load(1, burst(documents("deck1.wav"), 1000.0, 10.0, 0.25f));
        load(2, burst(documents("deck2.wav"), 2000.0, 10.0, 0.25f));
        model.turntable1()->setIsPlaying(true);
        model.turntable2()->setIsPlaying(true);
    }
    void openAndLoad(AudioItemPreview& preview) {
        preview.open();
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->recPlayer()->fileLoaded(); }, 10.0));
    }
    // Renders with the record player's feeder given the moment it needs.
    void renderPreview(double seconds) {
        render(seconds, [&](double) {
            QOAudioFilePlayer& player = *controller->recPlayer();
            for (int i = 0; i < 2000 && player.playing(); ++i) {
                const std::int64_t left = player.frameCount() - player.renderPosition();
                const bool jumping = player.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame;
                if (!jumping &&
                    player.numFramesReady() >= std::min<std::int64_t>(4096, std::max<std::int64_t>(left - 8, 0)))
                    break;
                player.wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    double level(int channel, double frequency) const {
        const std::vector<float>& s = out[static_cast<std::size_t>(channel)];
        return test::decibels(test::toneAmplitude(std::vector<float>(s.end() - 4410, s.end()), frequency));
    }

    Ref<QOSampleCollection> collection;
    Ref<QOSample> sample;
};

TEST_F(AudioItemPreviewTest, WithACuePairThePreviewIsHeardThereAndTheDecksPlayOn) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    playDecks();
    AudioItemPreview preview(*sample);
    openAndLoad(preview);
    preview.playPause();
    EXPECT_TRUE(preview.playing());
    renderPreview(0.3);
    EXPECT_TRUE(model.turntable1()->isPlaying() && model.turntable2()->isPlaying());
    EXPECT_GT(level(2, 500.0), -20.0);
    EXPECT_GT(level(3, 500.0), -20.0);
    EXPECT_LT(level(0, 500.0), -90.0);
    EXPECT_LT(level(1, 500.0), -90.0);
    EXPECT_GT(level(0, 1000.0), -30.0) << "the decks are still heard";
}

TEST_F(AudioItemPreviewTest, OnTheMainPairTheDecksStopFirst) {
    rebuild(2);
    ASSERT_FALSE(model.mixer()->preCueingPossible());
    playDecks();
    AudioItemPreview preview(*sample);
    openAndLoad(preview);
    preview.playPause();
    EXPECT_FALSE(model.turntable1()->isPlaying() || model.turntable2()->isPlaying());
    renderPreview(0.3);
    EXPECT_GT(level(0, 500.0), -20.0);
    EXPECT_LT(level(0, 1000.0), -90.0);
}

TEST_F(AudioItemPreviewTest, TimesScrubbingTheEndClosingAndDeleting) {
    AudioItemPreview preview(*sample);
    openAndLoad(preview);
    QOAudioFilePlayer& player = *controller->recPlayer();

    // From a quarter of the 2 s file; the half-second timer shows where the player is.
    preview.scrub(0.25f);
    preview.playPause();
    renderPreview(0.49);
    EXPECT_EQ(preview.elapsedSeconds(), 0.0f) << "the timer has not fired yet";
    renderPreview(0.02);
    EXPECT_NEAR(preview.position(), 0.5f, 0.01f);
    EXPECT_NEAR(preview.elapsedSeconds(), 1.0f, 0.02f);
    EXPECT_NEAR(preview.remainingSeconds(), -1.0f, 0.02f);
    // The slider held: the times move on, the position does not.
    preview.setDraggingSlider(true);
    renderPreview(0.5);
    EXPECT_NEAR(preview.position(), 0.5f, 0.01f);
    EXPECT_NEAR(preview.elapsedSeconds(), 1.5f, 0.02f);
    preview.setDraggingSlider(false);

    // The end stops and rewinds.
    renderPreview(0.6);
    // The feeder reports the end through the main queue.
    EXPECT_TRUE(RunLoop::main().runUntil([&] { return !player.playing(); }, 5.0));
    EXPECT_EQ(player.currentTimeInSeconds(), 0.0f);

    preview.playPause();
    preview.close();
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(player.URL().isNilOrNull());

    openAndLoad(preview);
    preview.playPause();
    EXPECT_TRUE(preview.deleteItem());
    EXPECT_FALSE(player.playing());
    EXPECT_TRUE(player.URL().isNilOrNull());
    EXPECT_FALSE(fs::exists(documents("preview.wav")));
}

}  // namespace
}  // namespace mixlo
