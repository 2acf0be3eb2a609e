// SPDX-License-Identifier: GPL-3.0-or-later
// The deck screen's top-bar panel buttons as a user meets them: each drawn
// clear of the others, and a finger at the centre of a drawn button does
// that button's job (History opens the running set's panel, Sampler slides
// the pad panel in), in every window size the landscape screen is shown at.
// (The screen's view passes through a zero width on its way to the window's,
// which once left History under Sampler.)
#include <string>

#include "Classes/App/AllClasses.h"
#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DeckScreens/MXTLandscapeViewController.h"
#include "Classes/DeckScreens/MXTMainViewController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/Button.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/TextRun.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {
namespace {

class PanelButtonsTouchTest : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        setScreenScale(1);
    }
    void TearDown() override {
        hide();
        DeviceProfile::setCurrent(DeviceProfile::tablet());
        RenderedEngine::TearDown();
    }
    void show(Size size) {
        hide();
        window_ = makeWindow(size, 1);
        window_->setCollectsTextRuns(true);
        root_ = make<MXTMainViewController>();
        window_->setRootViewController(root_);
        popovers_ = make<AppPopoverPresenter>();
        popovers_->setRootViewController(root_.get());
        AppPopoverPresenter::setCurrent(popovers_.get());
        frames(0.5);
    }
    void hide() {
        if (!window_) return;
        closePanel();
        AppPopoverPresenter::setCurrent(nullptr);
        NotificationCenter::defaultCenter().post("QOTApplicationWillResignActive");
        window_->setRootViewController(nullptr);
        QOSingletonController::shared().registerSharedInstance(nullptr, "MXTMainViewController");
        popovers_ = nullptr;
        root_ = nullptr;
        window_ = nullptr;
    }
    void frames(double seconds) {
        const double end = now() + seconds;
        while (now() < end - 1e-6) {
            run(1.0 / 60);
            window_->renderFrame();
        }
    }
    // Where the title was drawn in the last frame, centre in window points.
    Point drawnCentre(const std::string& title) {
        const TextRun* run = findTextRun(window_->textRuns(), title);
        if (!run) return {-1, -1};
        return {run->box.midX(), run->box.midY()};
    }
    void touch(Point at) {
        window_->dispatchTouch(1, TouchPhase::Began, at);
        window_->dispatchTouch(1, TouchPhase::Ended, at);
        frames(0.6);
    }
    // In the popover on a tablet, over the whole screen on a phone.
    bool historyPanelShown() const {
        PopoverController* popover = popovers_->currentPopoverController();
        ViewController* shown = popover ? popover->contentViewController() : root_->presentedViewController();
        auto* stack = dynamic_cast<NavigationController*>(shown);
        return stack && dynamic_cast<MXTHistorySessionPanelController*>(stack->topViewController());
    }
    void closePanel() {
        popovers_->dismissPopoverAnimated(false);
        if (root_->presentedViewController()) root_->dismissViewControllerAnimated(false);
        frames(0.5);
    }

    Ref<Window> window_;
    Ref<MXTMainViewController> root_;
    Ref<AppPopoverPresenter> popovers_;
};

TEST_F(PanelButtonsTouchTest, AFingerOnADrawnPanelButtonDoesThatButtonsJobInEveryWindowSize) {
    struct Case {
        Size window;
        bool phone;
    };
    for (const Case& c : {
             Case{{1024, 768}, false},
             {{1366, 1024}, false},
             {{1280, 800}, false},
             {{568, 320}, true},
             {{667, 375}, true},
         }) {
        const std::string what = std::to_string(int(c.window.width)) + "x" + std::to_string(int(c.window.height));
        DeviceProfile::setCurrent(c.phone ? DeviceProfile::phone() : DeviceProfile::tablet());
        show(c.window);
        auto* deck = dynamic_cast<MXTLandscapeViewController*>(root_->landscapeViewController());
        ASSERT_TRUE(deck && deck->view()->window()) << what;

        const Point history = drawnCentre("HISTORY");
        const Point sampler = drawnCentre("SAMPLER");
        ASSERT_GE(history.x, 0) << what << ": HISTORY drawn";
        ASSERT_GE(sampler.x, 0) << what << ": SAMPLER drawn";

        touch(history);
        EXPECT_TRUE(historyPanelShown()) << what << ": a touch on HISTORY at " << history.x;
        EXPECT_FALSE(deck->isShowingSampler()) << what;
        closePanel();

        touch(sampler);
        EXPECT_TRUE(deck->isShowingSampler()) << what << ": a touch on SAMPLER at " << sampler.x;
        EXPECT_FALSE(historyPanelShown()) << what;
    }
}

}  // namespace
}  // namespace mixlo::test
