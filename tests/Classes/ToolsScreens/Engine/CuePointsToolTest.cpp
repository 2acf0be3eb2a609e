// SPDX-License-Identifier: GPL-3.0-or-later
// The cue points page with the application's action model and the engine:
// its shipped file's buttons, touched through the window, set, jump to and
// clear the deck's cues; a file that declares no bindings gives dead buttons.
#include "Classes/App/AllClasses.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Song.h"
#include "Classes/ToolsScreens/MXTCuePointsToolViewController.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Screen.h"
#include "tests/Classes/ToolsScreens/Engine/ToolScreenEngine.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"
#include "tests/support/TestSignals.h"

namespace mixlo::test {

// The page loading a file of the same shape without any binding entries.
class BareCuePoints : public MXTCuePointsToolViewController {
    MIXLO_OBJECT(BareCuePoints)
public:
    BareCuePoints() : MXTCuePointsToolViewController(1, 0) {}
    void loadView() override {
        const std::string text = R"({"format": 1, "view": {"class": "View", "frame": [0, 0, 512, 548], "subviews": [
            {"class": "View", "id": "title", "frame": [0, 0, 512, 20]},
            {"class": "MXTStyledStateButton", "frame": [16, 70, 114, 220], "tag": 1},
            {"class": "MXTStyledStateButton", "frame": [16, 306, 114, 60], "tag": 11}]},
            "outlets": {"titleView": "title"}})";
        auto loaded = InterfaceFile::loadFromString(text, "bare", this);
        ASSERT_TRUE(loaded);
        setView(loaded->root);
    }
};
MIXLO_DEFINE_CLASS(BareCuePoints, MXTCuePointsToolViewController) {}

namespace {

class CuePointsToolTest : public ToolScreenEngine {
protected:
    void SetUp() override {
        ToolScreenEngine::SetUp();
        window_ = makeWindow({512, 548}, 1);
    }
    void TearDown() override {
        page_ = nullptr;
        window_ = nullptr;
        ToolScreenEngine::TearDown();
    }
    void show(Ref<MXTCuePointsToolViewController> page) {
        page_ = std::move(page);
        page_->view()->setFrame(window_->bounds());
        window_->addSubview(Ref<View>(page_->view()));
        page_->beginAppearanceTransition(true, false);
        page_->endAppearanceTransition();
    }
    void tap(int tag) {
        View& button = *page_->view()->viewWithTag(tag);
        tapAt(*window_, button, {button.bounds().midX(), button.bounds().midY()});
    }
    void playTone() {
        const std::string path = (home.dir() / "tone.wav").string();
        writeFile(path, 20, [](std::int64_t i, float* frame) { frame[0] = frame[1] = sineSample(440, i, 0.25f); });
        load(1, path);
        load(2, path);
        model.turntable1()->setIsPlaying(true);
        run(1.0);
    }

    Ref<Window> window_;
    Ref<MXTCuePointsToolViewController> page_;
};

TEST_F(CuePointsToolTest, CueOneSetsTheCueWhereTheDeckIsHeardAndClearRemovesIt) {
    show(make<MXTCuePointsToolViewController>(1, 0));
    EXPECT_EQ(page_->titleView()->frame().size.height, 35.0) << "one less than the tool bar";
    auto portrait = make<MXTCuePointsToolViewController>(1, 2);
    portrait->view();
    EXPECT_EQ(portrait->titleView()->frame().size.height, 45.0) << "portrait's taller tool bar";
    portrait = nullptr;
    playTone();
    Song& song = *model.turntable1()->song();
    ASSERT_EQ(song.cuePoint(1), 0.0f);
    const float heard = model.turntable1()->currentAudioTime();
    tap(1);
    EXPECT_NEAR(song.cuePoint(1), heard, kSlice / kRate) << "at the heard position";
    EXPECT_EQ(model.turntable2()->song()->cuePoint(1), 0.0f) << "deck 2 untouched";
    run(1.0);
    tap(1);  // set: a tap jumps back to it
    run(0.05);
    EXPECT_NEAR(model.turntable1()->currentAudioTime(), heard, 0.1);
    tap(11);
    EXPECT_EQ(song.cuePoint(1), 0.0f) << "cleared";
}

TEST_F(CuePointsToolTest, AFileWithoutBindingEntriesGivesButtonsThatDoNothing) {
    show(make<BareCuePoints>());
    playTone();
    tap(1);
    tap(11);
    EXPECT_EQ(model.turntable1()->song()->cuePoint(1), 0.0f);
    EXPECT_EQ(page_->titleView()->frame().size.height, 35.0);
    QOTMidiModelController& actions = *QOTMidiModelController::sharedInstance();
    for (const Ref<View>& sub : page_->view()->subviews()) EXPECT_FALSE(actions.isKeyBound(*sub, "selected"));
}

}  // namespace
}  // namespace mixlo::test
