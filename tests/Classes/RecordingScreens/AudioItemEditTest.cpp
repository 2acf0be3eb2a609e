// SPDX-License-Identifier: GPL-3.0-or-later
// A recording's edit screen, reached from the recording panel: its preview
// plays through the engine's record player (the decks play on where the
// headphones have a pair of their own, stop first where they have not), the
// slider stays under a holding finger, leaving stops the preview, and "Open
// in..." hands the file to the desktop's opener (a fake one here).
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <functional>

#include "Classes/App/AppAudioItemPreviews.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "Classes/ScreenSupport/MXTAudioItemEditViewController.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/containers/AlertController.h"
#include "tests/Classes/RecordingScreens/RecordingScreenTest.h"

namespace mixlo::test {
namespace {

namespace fs = std::filesystem;

class AudioItemEditTest : public RecordingScreenTest {
protected:
    void SetUp() override {
        RecordingScreenTest::SetUp();
        AudioItemPreviews::setCurrent(&previews_);
        const std::string deckTone = (home.dir() / "deck.wav").string();
        ASSERT_TRUE(writeSineFile(deckTone, {}, 1000.0, 20.0, 0.25f));
        load(1, deckTone);
        model.turntable1()->setIsPlaying(true);
        recording_ = (fs::path(docs_) / "take.wav").string();
        ASSERT_TRUE(writeSineFile(recording_, {}, 500.0, 30.0, 0.5f));
        QORecordingLibrary::sharedLibrary().addRecordingWithPath(recording_);
        openPanel();
        tap(row(0));
        settle();
        ASSERT_NE(edit(), nullptr) << "the row opens the recording's edit screen";
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return controller->recPlayer()->fileLoaded(); }, 10.0));
    }
    void TearDown() override {
        if (path_) ::setenv("PATH", path_->c_str(), 1);
        AudioItemPreviews::setCurrent(nullptr);
        RecordingScreenTest::TearDown();
    }
    MXTAudioItemEditViewController* edit() {
        NavigationController* stack = navigation();
        return stack ? dynamic_cast<MXTAudioItemEditViewController*>(stack->topViewController()) : nullptr;
    }
    // A stand-in for the desktop's opener, first on PATH: it writes its arguments, one a line, and exits with `code`.
    std::string fakeOpener(int code) {
        const fs::path bin = home.dir() / "bin";
        fs::create_directories(bin);
        const fs::path opener = bin / "xdg-open";
        std::ofstream(opener) << "#!/bin/sh\nfor a in \"$@\"; do printf '%s\\n' \"$a\"; done > '"
                              << (home.dir() / "opened").string() << ".tmp'\nmv '" << (home.dir() / "opened").string()
                              << ".tmp' '" << (home.dir() / "opened").string() << "'\nexit " << code << "\n";
        fs::permissions(opener, fs::perms::owner_all);
        if (!path_) path_ = std::getenv("PATH") ? std::getenv("PATH") : "";
        ::setenv("PATH", (bin.string() + ":" + *path_).c_str(), 1);
        return (home.dir() / "opened").string();
    }
    // Renders and draws until `done`, at most `seconds` of the engine's time
    // (the record player's feeder may lag on a loaded machine).
    bool settleUntil(const std::function<bool()>& done, double seconds = 10.0) {
        for (double t = 0; t < seconds && !done(); t += 0.25) settle(0.25);
        return done();
    }
    static std::string timeText(float seconds) {
        return make<TimeSecondsTransformer>()->transformedValue(Value(seconds)).stringValue();
    }

    AppAudioItemPreviews previews_;
    std::string recording_;
    std::optional<std::string> path_;  // PATH before the fake opener
};

TEST_F(AudioItemEditTest, ThePreviewPlaysBesideTheDecksWhereTheHeadphonesHaveAPairAndStopsOnLeaving) {
    MXTAudioItemEditViewController& screen = *edit();
    EXPECT_TRUE(drawn("Open in...")) << "the share button hands the file over";
    ASSERT_TRUE(model.mixer()->preCueingPossible()) << "four output channels";
    tap(*screen.playPauseButton());
    EXPECT_TRUE(controller->recPlayer()->playing());
    EXPECT_TRUE(screen.playPauseButton()->isSelected());
    EXPECT_TRUE(model.turntable1()->isPlaying()) << "heard in the headphones only: the decks play on";
    AudioItemPreviewing& preview = *screen.audioPreview();
    ASSERT_TRUE(settleUntil([&] { return preview.elapsedSeconds() > 1.0f; }));
    EXPECT_GT(screen.scrubbingSlider()->value(), 0.0);
    EXPECT_EQ(screen.elapsedTimeLabel()->text(), timeText(preview.elapsedSeconds()));
    EXPECT_EQ(screen.remainingTimeLabel()->text(), timeText(preview.remainingSeconds()));
    EXPECT_LT(preview.remainingSeconds(), 0.0f);

    // A finger on the slider keeps it where it is while the times go on.
    Slider& slider = *screen.scrubbingSlider();
    const double held = slider.value();
    const Point knob = slider.convertPoint({slider.thumbRect().midX(), slider.thumbRect().midY()}, nullptr);
    const float elapsed = preview.elapsedSeconds();
    window_->dispatchTouch(1, TouchPhase::Began, knob);
    EXPECT_TRUE(settleUntil([&] { return preview.elapsedSeconds() > elapsed + 1.0f; }));
    EXPECT_EQ(slider.value(), held);
    EXPECT_EQ(screen.elapsedTimeLabel()->text(), timeText(preview.elapsedSeconds()));
    window_->dispatchTouch(1, TouchPhase::Ended, knob);
    EXPECT_TRUE(settleUntil([&] { return slider.value() > held; }));

    // Leaving the screen stops the preview and empties the player.
    navigation()->popViewControllerAnimated(true);
    settle();
    EXPECT_FALSE(controller->recPlayer()->playing());
    EXPECT_TRUE(controller->recPlayer()->URL().isNilOrNull());
}

TEST_F(AudioItemEditTest, WithoutAHeadphonePairTheDecksStopFirst) {
    model.mixer()->setPreCueingPossible(false);  // as the engine reports a two-channel output
    tap(*edit()->playPauseButton());
    EXPECT_TRUE(controller->recPlayer()->playing());
    EXPECT_FALSE(model.turntable1()->isPlaying());
}

TEST_F(AudioItemEditTest, OpenInHandsTheFileToTheOpenerAndAFailureShowsTheAlert) {
    const std::string opened = fakeOpener(0);
    View* share = edit()->view()->viewWithTag(MXTAudioItemEditViewController::kShareButtonTag);
    ASSERT_NE(share, nullptr);
    tap(*share);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return fs::exists(opened); }, 10.0));
    std::ifstream in(opened);
    std::string first, second;
    std::getline(in, first);
    EXPECT_EQ(first, recording_) << "the path as one argument";
    EXPECT_FALSE(std::getline(in, second));
    settle();
    EXPECT_EQ(edit()->presentedViewController(), nullptr);

    fs::remove(opened);
    fakeOpener(1);
    tap(*share);
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return edit()->presentedViewController() != nullptr; }, 10.0));
    settle();
    auto* alert = dynamic_cast<AlertController*>(edit()->presentedViewController());
    ASSERT_NE(alert, nullptr);
    EXPECT_TRUE(drawn(localizedString("openInNoAppsErrorTitle")));
    EXPECT_TRUE(drawn(localizedString("openInNoAppsErrorMsg")));
}

}  // namespace
}  // namespace mixlo::test
