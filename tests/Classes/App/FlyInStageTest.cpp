// SPDX-License-Identifier: GPL-3.0-or-later
// The shell's fly-in stage lands a record on the deck's record player: the
// arm lifts for the flight, the player takes the flown layer over as its
// record, and the arm lowers once the landing is told.
#include "Classes/App/AppVinylAnimationStage.h"
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"
#include "Classes/Widgets/Turntable/MXTTurntableViewConfigs.h"
#include "platform/ui/Application.h"
#include "tests/Classes/Widgets/TurntableFixture.h"

namespace mixlo::test {
namespace {

class PlainTrack final : public QOTrack {
public:
    Url URL() const override { return {}; }
};

class FlyInStageTest : public TurntableFixture, public MXTVinylAnimatorDelegate {
protected:
    void SetUp() override {
        TurntableFixture::SetUp();
        saved_ = Application::shared().applicationState();
        Application::shared().setApplicationState(ApplicationState::Active);
    }
    void TearDown() override {
        VinylAnimationStage::setCurrent(nullptr);
        Application::shared().setApplicationState(saved_);
        TurntableFixture::TearDown();
        RunLoop::main().setClock(std::make_shared<SystemClock>());  // the other tests here run on real time
    }
    void vinylAnimationDidStop(MXTVinylAnimator&) override {
        ++landings_;
        armOpenWhenTold_ = view_->isNeedleOpen();
    }

    ApplicationState saved_ = ApplicationState::Inactive;
    int landings_ = 0;
    bool armOpenWhenTold_ = false;
};

TEST_F(FlyInStageTest, TheRecordLandsOnTheDecksRecordPlayer) {
    makePlayer(3, 1, {10, 10}, {320, 420});
    loadSong(180);
    AppVinylAnimationStage stage([this](int deck) { return deck == 1 ? static_cast<View*>(window_.get()) : nullptr; },
                                 [this](int deck) { return deck == 1 ? static_cast<View*>(view_.get()) : nullptr; });
    EXPECT_EQ(stage.landingView(2), nullptr);
    VinylAnimationStage::setCurrent(&stage);

    auto animator = make<MXTVinylAnimator>(deck_, make<PlainTrack>(), this);
    animator->startAnimation();
    ASSERT_TRUE(animator->animatedVinyl());
    EXPECT_TRUE(view_->isNeedleOpen());
    // It starts straight under the platter's centre, half its height below the window.
    const Rect start = animator->animatedVinyl()->frame();
    EXPECT_DOUBLE_EQ(start.origin.x + start.size.width / 2, vinylCentre().x);
    EXPECT_DOUBLE_EQ(start.origin.y, 420);
    settleFrames(*window_, 7);  // 0.7 s: the flight ends on a drawn frame
    EXPECT_EQ(landings_, 1);
    EXPECT_TRUE(armOpenWhenTold_) << "lowered only after the landing was told";
    EXPECT_FALSE(view_->isNeedleOpen());
    // The player took the flown layer over: it releases it at the next change of loading.
    const Point centre = animator->animatedVinyl()->position();
    EXPECT_NEAR(centre.x, vinylCentre().x, 1e-9);
    EXPECT_NEAR(centre.y, vinylCentre().y, 1e-9);
    view_->setLoading(true);
    EXPECT_EQ(animator->animatedVinyl()->opacity(), 0.7);
    settleFrames(*window_, 5);
    EXPECT_EQ(animator->animatedVinyl()->superlayer(), nullptr);
    EXPECT_EQ(landings_, 1);
}

}  // namespace
}  // namespace mixlo::test
