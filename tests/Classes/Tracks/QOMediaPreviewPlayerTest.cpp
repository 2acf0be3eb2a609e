// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/Observation.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo {
namespace {

class Item : public PVMediaAudioPlayerItem {
public:
    Item(std::optional<Url> url, double seconds) : url_(std::move(url)), seconds_(seconds) {}
    std::optional<Url> audioFileURL() const override { return url_; }
    double duration() const override { return seconds_; }

private:
    std::optional<Url> url_;
    double seconds_;
};

constexpr double kTone = 440.0;
constexpr float kAmplitude = 0.5f;

class PreviewTest : public test::RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setPreCueVolume(1.0f);
        path = (home.dir() / "tone.wav").string();
        writeFile(path, 3.0, [](std::int64_t frame, float* channels) {
            const float s = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * kTone * frame / kRate));
            channels[0] = channels[1] = s;
        });
        player = make<QOMediaPreviewPlayer>(controller.get());
        token = player->observe("state", ObservingNew,
                                [this](const Change& c) { states.push_back(c.newValue.intValue()); });
    }
    void TearDown() override {
        token = nullptr;
        player = nullptr;
        RenderedEngine::TearDown();
    }
    Ref<Item> item(std::optional<Url> url, bool playWhenLoaded = true) {
        auto made = make<Item>(std::move(url), 3.0);
        made->setPlayWhenLoaded(playWhenLoaded);
        return made;
    }
    bool settle(std::int32_t state) {
        return RunLoop::main().runUntil([&] { return player->state() == state; }, 10.0);
    }
    // Renders with the record player's feeder given the moment it needs.
    void render(double seconds) {
        run(seconds, [&](double) {
            QOAudioFilePlayer& rec = *controller->recPlayer();
            for (int i = 0; i < 2000 && rec.playing(); ++i) {
                const std::int64_t left = rec.frameCount() - rec.renderPosition();
                const bool jumping = rec.nextTimeResetFrame() != QOAudioFilePlayer::kNoResetFrame;
                if (!jumping &&
                    rec.numFramesReady() >= std::min<std::int64_t>(4096, std::max<std::int64_t>(left - 8, 0)))
                    break;
                rec.wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::microseconds(50));
            }
        });
    }
    double level(std::size_t channel) const {
        const std::vector<float>& s = out[channel];
        return test::decibels(test::toneAmplitude(std::vector<float>(s.end() - 4410, s.end()), kTone));
    }

    std::string path;
    Ref<QOMediaPreviewPlayer> player;
    Ref<Observation> token;
    std::vector<std::int32_t> states;
};

TEST_F(PreviewTest, PlaysOnTheCuePairToTheEndAndAgain) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    EXPECT_EQ(player->state(), 3);
    player->playItem(item(Url::fileURL(path)));
    EXPECT_EQ(player->state(), 0);
    ASSERT_TRUE(settle(2));
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 2}));
    render(0.5);
    const double fileLevel = test::decibels(kAmplitude);
    EXPECT_NEAR(level(2), fileLevel, 0.1);
    EXPECT_NEAR(level(3), fileLevel, 0.1);
    EXPECT_LT(level(0), -90.0);
    EXPECT_LT(level(1), -90.0);

    // Scanning back past the start starts from the beginning.
    player->scanBackward(10);
    render(0.1);
    EXPECT_NEAR(player->currentTime(), 0.1, 0.02);

    render(3.0);
    ASSERT_TRUE(settle(5));
    EXPECT_EQ(player->currentTime(), 0.0);
    EXPECT_TRUE(player->resume());
    EXPECT_EQ(player->state(), 2);
    render(0.2);
    EXPECT_NEAR(player->currentTime(), 0.2, 0.02) << "again from the start";
    player->stop();
    EXPECT_EQ(player->state(), 3);
    player->unloadCurrentItem();
    EXPECT_EQ(player->state(), 6);
    EXPECT_EQ(player->currentItem(), nullptr);
    EXPECT_FALSE(player->resume()) << "nothing loaded";
}

TEST_F(PreviewTest, OnTwoChannelsItPlaysOnTheMainPair) {
    player = nullptr;
    controller = nullptr;
    controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(2));
    controller->awakeFromNib();
    ASSERT_TRUE(controller->stopGraph());
    renderer = std::make_unique<OfflineRenderer>(*controller->graph(), 2, kSlice);
    ASSERT_TRUE(renderer->prepare());
    ASSERT_FALSE(model.mixer()->preCueingPossible());
    player = make<QOMediaPreviewPlayer>(controller.get());
    player->playItem(item(Url::fileURL(path)));
    ASSERT_TRUE(settle(2));
    render(0.5);
    EXPECT_NEAR(level(0), test::decibels(kAmplitude), 0.1);
    EXPECT_NEAR(level(1), test::decibels(kAmplitude), 0.1);
}

TEST_F(PreviewTest, ItemsWithoutAFileAndOtherPlayers) {
    player->playItem(item(std::nullopt));
    EXPECT_TRUE(states.empty()) << "an item without a URL is ignored";
    player->playItem(item(Url::fileURL(path + ".missing")));
    ASSERT_TRUE(settle(3));
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 3}));

    player->loadItem(item(Url::fileURL(path), false));
    ASSERT_TRUE(settle(1));
    // Another player's notices are not the preview's.
    NotificationCenter::defaultCenter().post("MXPlayerDidFinishPlayback", controller->turntable1()->player().get());
    EXPECT_EQ(player->state(), 1);
}

}  // namespace
}  // namespace mixlo
