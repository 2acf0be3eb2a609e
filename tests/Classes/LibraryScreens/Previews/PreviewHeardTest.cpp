// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <thread>

#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"
#include "Classes/LibraryScreens/PVT3DTouchPreviewPlayerViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTScrubbingGestureRecognizer.h"
#include "Classes/Themes/PVMediaLibraryIOS7LightTheme.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Tracks/MXTFileTrack.h"
#include "Classes/Tracks/QOMediaPreviewPlayer.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaItemAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

constexpr float kAmplitude = 0.5f;

// The preview panel over the real engine: the previewed song is heard on the
// cue pair while a deck plays on in the main mix.
class PreviewHeardTest : public RenderedEngine {
protected:
    void SetUp() override {
        RenderedEngine::SetUp();
        model.mixer()->setPreCueVolume(1.0f);
        for (auto [name, hz, seconds] : {std::tuple{"a440.wav", 440.0, 3.0}, std::tuple{"e659.wav", 659.0, 10.0}}) {
            const std::string path = (home.dir() / name).string();
            writeFile(path, seconds, [hz = hz](std::int64_t frame, float* channels) {
                channels[0] = channels[1] = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * hz * frame / kRate));
            });
            paths.push_back(path);
        }
        player = make<QOMediaPreviewPlayer>(controller.get());
        PVMediaAudioPlayer::setSharedPlayer(player);
        window = makeWindow({1024, 768}, 1);
        screen = make<ViewController>();
        window->setRootViewController(screen);
        anchor = Button::systemButton();
        anchor->setFrame({100, 100, 44, 44});
        screen->view()->addSubview(anchor);
        previews = std::make_unique<PVMediaPreviewPresenter>(*screen);
    }
    void TearDown() override {
        previews = nullptr;
        window->setRootViewController(nullptr);
        window = nullptr;
        PVMediaAudioPlayer::setSharedPlayer(nullptr);
        player = nullptr;
        RenderedEngine::TearDown();
    }
    // Renders, giving the record player's feeder the moment it needs between slices.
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
    // The last second holds whole cycles of both tones, so neither leaks into the other's measure.
    double level(std::size_t channel, double hz) const {
        const std::vector<float>& s = out[channel];
        const auto second = static_cast<std::ptrdiff_t>(kRate);
        return decibels(toneAmplitude(std::vector<float>(s.end() - second, s.end()), hz));
    }

    std::vector<std::string> paths;
    Ref<QOMediaPreviewPlayer> player;
    Ref<Window> window;
    Ref<ViewController> screen;
    Ref<Button> anchor;
    std::unique_ptr<PVMediaPreviewPresenter> previews;
};

TEST_F(PreviewHeardTest, ThePreviewPlaysOnTheCuePairWhileTheDeckPlaysOn) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    load(1, paths[1]);
    model.turntableNumber(1)->setIsPlaying(true);
    render(0.5);

    MediaItemRecord record;
    record.persistentID = 1;
    record.path = paths[0];
    record.info.title = "A 440";
    record.info.duration = 3.0;
    std::vector<std::int32_t> states;
    auto watch =
        player->observe("state", ObservingNew, [&](const Change& c) { states.push_back(c.newValue.intValue()); });
    previews->previewItem(make<PVMediaItemAudioPlayerItem>(make<MusicItem>(record)), *anchor, true, nullptr);
    PVTPreviewPlayerViewController* panel = previews->previewPlayerViewController();
    ASSERT_TRUE(panel && previews->isShowing());
    EXPECT_EQ(panel->currentTimeLabel().text(), "00:00");
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->state() == PVMediaAudioPlayer::Playing; }, 10.0));
    EXPECT_EQ(states, (std::vector<std::int32_t>{0, 2}));

    render(1.2);
    EXPECT_EQ(panel->currentTimeLabel().text(), "00:01") << "the panel follows the rendered time";
    EXPECT_EQ(panel->durationLabel().text(), "00:03");
    const double fileLevel = decibels(kAmplitude);
    EXPECT_NEAR(level(2, 440), fileLevel, 0.1);
    EXPECT_NEAR(level(3, 440), fileLevel, 0.1);
    EXPECT_LT(level(0, 440), -90.0) << "the preview stays off the main pair";
    EXPECT_LT(level(1, 440), -90.0);
    EXPECT_GT(level(0, 659), -20.0) << "the deck plays on";

    // A slider release seeks the record player.
    panel->scrubbingSlider().setValue(1.5);
    panel->scrubbingSlider().sendActionsForControlEvents(ControlEventTouchUpInside);
    render(0.1);
    EXPECT_GE(player->currentTime(), 1.5);
    EXPECT_LT(player->currentTime(), 1.7);

    // Closing the panel ends its preview.
    previews->close(false);
    EXPECT_EQ(player->state(), PVMediaAudioPlayer::Unloaded);
}

// An application track's preview: the demo clip "Test Pattern" (its sound a
// 440-Hz tone) decoded from its video file and heard on the cue pair alone.
TEST_F(PreviewHeardTest, AVideoClipsTrackIsHeardOnTheCuePair) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    const std::string clip = resourcesFolder() + "/Demo Content.localized/Club Visuals/Test Pattern.mp4";
    auto item = make<PVCTrackAudioPlayerItem>(MXTFileTrack::trackWithURL(Url::fileURL(clip)));
    ASSERT_EQ(item->audioFileURL(), std::optional<Url>(Url::fileURL(clip)));
    previews->previewItem(item, *anchor, true, nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->state() == PVMediaAudioPlayer::Playing; }, 10.0));
    render(1.5);
    EXPECT_GT(level(2, 440), -30.0) << "the clip's tone on the cue pair";
    EXPECT_GT(level(3, 440), -30.0);
    EXPECT_LT(level(0, 440), -90.0) << "and not on the main pair";
    EXPECT_LT(level(1, 440), -90.0);
    previews->close(false);
}

// Turning preview mode off unloads the song being previewed, so the cue pair
// falls silent; turning it on again leaves the player as it is.
TEST_F(PreviewHeardTest, PreviewModeOffUnloadsThePlayingPreviewAndOnLeavesThePlayerAlone) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    UserDefaults::standard().setObject(Value(true), kPVMediaPreviewModeEnabled);
    MediaItemRecord record;
    record.persistentID = 1;
    record.path = paths[0];
    record.info.duration = 3.0;
    previews->previewItem(make<PVMediaItemAudioPlayerItem>(make<MusicItem>(record)), *anchor, true, nullptr);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->state() == PVMediaAudioPlayer::Playing; }, 10.0));
    render(1.2);
    ASSERT_GT(level(2, 440), -20.0);

    auto library = make<PVMediaLibraryViewController>();
    library->togglePreviewMode();
    EXPECT_FALSE(UserDefaults::standard().boolForKey(kPVMediaPreviewModeEnabled));
    EXPECT_EQ(player->state(), PVMediaAudioPlayer::Unloaded);
    EXPECT_EQ(player->currentItem(), nullptr);
    render(1.2);
    EXPECT_LT(level(2, 440), -90.0) << "the cue pair falls silent";
    EXPECT_LT(level(3, 440), -90.0);

    std::vector<std::int32_t> states;
    auto watch =
        player->observe("state", ObservingNew, [&](const Change& c) { states.push_back(c.newValue.intValue()); });
    library->togglePreviewMode();
    EXPECT_TRUE(UserDefaults::standard().boolForKey(kPVMediaPreviewModeEnabled));
    EXPECT_TRUE(states.empty()) << "turning it on changes nothing";
    EXPECT_EQ(player->state(), PVMediaAudioPlayer::Unloaded);
    previews->close(false);
}

// A group's object for a file of the music folder.
class FileObject : public QUCMediaObject {
public:
    FileObject(std::string name, const std::string& path, double seconds) {
        setIdentifier(name);
        setName(std::move(name));
        setURL(Url::fileURL(path));
        setAttributes(Dictionary{{kQUCMediaObjectDurationAttribute, Value(seconds)}});
    }
};

// A firm press on a group screen's row where touches carry a pressure: the
// card's preview is heard on the cue pair while the deck plays on, and a
// sideways slide of 100 points seeks it by floor(100 x length / distance)
// seconds, read from the engine.
TEST_F(PreviewHeardTest, APeekPlaysTheRowOnTheCuePairAndASidewaysSlideSeeksIt) {
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    const bool hadPressure = screenHasForceTouch();
    setScreenHasForceTouch(true);
    const std::string path = (home.dir() / "a440-20s.wav").string();
    writeFile(path, 20.0, [](std::int64_t frame, float* channels) {
        channels[0] = channels[1] = kAmplitude * static_cast<float>(std::sin(2.0 * M_PI * 440.0 * frame / kRate));
    });
    load(1, paths[1]);
    model.turntableNumber(1)->setIsPlaying(true);

    auto object = make<FileObject>("A 440", path, 20.0);
    auto presentation = make<QUCMediaGroupPresentation>();
    presentation->setContent(Array{Value(object)});
    const Ref<PVTTheme> previousTheme = PVMediaLibraryThemeManager::sharedManager().theme();
    PVMediaLibraryThemeManager::sharedManager().setTheme(PVTTheme::make<PVMediaLibraryIOS7LightTheme>());
    UserDefaults::standard().setObject(Value(std::int64_t(0)), "itunesMediaContentLayout");  // the list
    auto group = make<PVTMediaGroupViewController>();
    group->setMediaGroup(make<QUCMutableMediaGroup>());
    group->setMediaGroupPresentation(presentation);
    auto pressureWindow = makeWindow({375, 667}, 1);
    pressureWindow->setCollectsTextRuns(true);
    pressureWindow->setRootViewController(group);
    pressureWindow->addGestureRecognizer(PVTScrubbingGestureRecognizer::seekingSharedPlayer());
    Point at;
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            pressureWindow->renderFrame();
            const TextRun* row = findTextRun(pressureWindow->textRuns(), "A 440");
            if (row) at = {45, row->box.midY()};
            return row != nullptr;
        },
        10.0))
        << "the row is drawn";

    pressureWindow->dispatchTouch(1, TouchPhase::Began, at, 0.2);
    pressureWindow->dispatchTouch(1, TouchPhase::Moved, at, 0.5);
    pressureWindow->renderFrame();
    EXPECT_TRUE(findTextRun(pressureWindow->textRuns(), "Slide sideways to scrub")) << "the card";
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->state() == PVMediaAudioPlayer::Playing; }, 10.0));
    render(1.2);
    const double fileLevel = decibels(kAmplitude);
    EXPECT_NEAR(level(2, 440), fileLevel, 0.1) << "the peek's preview on the cue pair";
    EXPECT_NEAR(level(3, 440), fileLevel, 0.1);
    EXPECT_LT(level(0, 440), -90.0) << "not in the main mix";
    EXPECT_GT(level(0, 659), -20.0) << "the deck plays on";

    const double distance = 375 - 30 - 45;
    const double expected = std::floor(100 * player->duration() / distance);
    pressureWindow->dispatchTouch(1, TouchPhase::Moved, {at.x + 100, at.y}, 0.6);
    render(0.1);
    EXPECT_GE(player->currentTime(), expected);
    EXPECT_LT(player->currentTime(), expected + 0.2);

    pressureWindow->dispatchTouch(1, TouchPhase::Ended, {at.x + 100, at.y}, 0);
    EXPECT_EQ(player->state(), PVMediaAudioPlayer::Unloaded) << "the release ends the card's own preview";
    render(1.2);
    EXPECT_LT(level(2, 440), -90.0);
    pressureWindow->setRootViewController(nullptr);
    UserDefaults::standard().removeObject("itunesMediaContentLayout");
    PVMediaLibraryThemeManager::sharedManager().setTheme(previousTheme);
    setScreenHasForceTouch(hadPressure);
}

}  // namespace
}  // namespace mixlo::test
