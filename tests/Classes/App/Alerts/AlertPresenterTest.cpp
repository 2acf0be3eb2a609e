// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "tests/platform/ui/UiTestSupport.h"

using namespace mixlo;
using mixlo::test::Png;

namespace {

struct RecordingDelegate : AlertDelegate {
    std::vector<int> chosen;
    void alertViewClickedButtonAtIndex(Alert&, int index) override { chosen.push_back(index); }
};

class AlertPresenterTest : public mixlo::test::UiTest {
protected:
    void TearDown() override {
        AlertPresenter::shared().removeAll();
        AlertPresenter::shared().setWindow(nullptr);
        UiTest::TearDown();
    }
    Png render(const std::string& name) {
        window->renderFrame(now());
        const std::string path = folder / name;
        EXPECT_TRUE(static_cast<HeadlessBackend&>(window->backend()).writePng(path));
        return Png(path);
    }
    void tap(Point p) {
        window->dispatchTouch(1, TouchPhase::Began, p);
        window->dispatchTouch(1, TouchPhase::Ended, p);
    }

    TempFolder folder;
    Ref<Window> window = mixlo::test::makeWindow({1024, 768}, 1);
    RecordingDelegate delegate;
};

}  // namespace

// Over a window an alert is a centred panel on the dimmed window; the tapped
// button's index reaches the delegate and the panel goes with the alert.
TEST_F(AlertPresenterTest, DrawsACentredPanelOverTheDimmedWindowAndAnswersTheTappedButton) {
    window->setBackgroundColor(Color::white(1.0));
    const Png before = render("before.png");
    AlertPresenter::shared().setWindow(window.get());
    auto alert = make<Alert>("Deck is playing", "Load the track onto the playing deck anyway? It is audible right now.",
                             &delegate, "No", std::vector<std::string>{"Yes"});
    alert->show();

    AlertController* panel = AlertPresenter::shared().controllerFor(*alert);
    ASSERT_NE(panel, nullptr);
    const Rect box = panel->panelView()->convertRect(panel->panelView()->bounds(), window.get());
    EXPECT_NEAR(box.midX(), 512, 0.5);
    EXPECT_NEAR(box.midY(), 384, 0.5);
    ASSERT_EQ(panel->actionButtons().size(), 2u);
    EXPECT_EQ(panel->actionButtons()[0]->currentTitle(), "No");
    EXPECT_EQ(panel->actionButtons()[1]->currentTitle(), "Yes");

    const Png after = render("after.png");
    const auto outside = after.rgb(10, 10), inside = after.rgb(int(box.minX()) + 4, int(box.midY()));
    EXPECT_EQ(before.rgb(10, 10), (std::array<int, 3>{255, 255, 255}));
    EXPECT_LT(outside[0], 170);  // white under 40 % black
    EXPECT_GT(inside[0], 235);   // the panel's own light face

    const Rect yes = panel->actionButtons()[1]->convertRect(panel->actionButtons()[1]->bounds(), window.get());
    Ref<AlertController> kept(panel);
    tap({yes.midX(), yes.midY()});
    EXPECT_EQ(delegate.chosen, (std::vector<int>{1}));
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(AlertPresenter::shared().controllerFor(*alert), nullptr);
    EXPECT_EQ(kept->view()->superview(), nullptr);
    advance(0);
    const Png gone = render("gone.png");
    EXPECT_EQ(gone.rgb(10, 10), (std::array<int, 3>{255, 255, 255}));
}

// Without a window the presenter keeps its logging form: nothing is drawn,
// the alert stays pending, and a window given later shows what is pending.
TEST_F(AlertPresenterTest, HeadlessAlertsWaitAndAppearOnceAWindowIsGiven) {
    auto first = make<Alert>("One", "", &delegate, "OK", std::vector<std::string>{});
    auto second = make<Alert>("Two", "", &delegate, "", std::vector<std::string>{"A", "B", "C"});
    first->show();
    second->show();
    EXPECT_EQ(AlertPresenter::shared().controllerFor(*first), nullptr);
    AlertPresenter::shared().setWindow(window.get());
    AlertController* top = AlertPresenter::shared().controllerFor(*second);
    ASSERT_NE(top, nullptr);
    ASSERT_NE(AlertPresenter::shared().controllerFor(*first), nullptr);
    EXPECT_EQ(window->subviews().back().get(), top->view());  // the newest on top
    EXPECT_EQ(top->actionButtons().size(), 3u);
    second->dismissWithClickedButtonIndex(0, false);
    EXPECT_TRUE(delegate.chosen.empty());
    EXPECT_EQ(window->subviews().back().get(), AlertPresenter::shared().controllerFor(*first)->view());
}

// An alert that follows a long task is a 280 × 120 panel with a bar under
// its text that fills as its progress grows.
TEST_F(AlertPresenterTest, AProgressAlertDrawsItsBarFilledToItsProgress) {
    window->setBackgroundColor(Color::white(1.0));
    window->setCollectsTextRuns(true);
    AlertPresenter::shared().setWindow(window.get());
    auto alert = make<Alert>("Updating Firmware", "Please wait.", nullptr, "", std::vector<std::string>{});
    alert->setShowsProgress(true);
    alert->setProgress(0.5);
    alert->show();

    AlertController* panel = AlertPresenter::shared().controllerFor(*alert);
    ASSERT_NE(panel, nullptr);
    ASSERT_NE(panel->progressView(), nullptr);
    const Rect box = panel->panelView()->convertRect(panel->panelView()->bounds(), window.get());
    EXPECT_EQ(box.size.width, AlertController::kProgressAlertWidth);
    EXPECT_EQ(box.size.height, AlertController::kProgressAlertHeight);
    const Rect bar = panel->progressView()->convertRect(panel->progressView()->bounds(), window.get());
    EXPECT_TRUE(box.contains({bar.minX(), bar.minY()}) && box.contains({bar.maxX() - 1, bar.maxY() - 1}));

    auto filled = [&](const Png& png) {
        const auto tint = png.rgb(int(bar.minX()) + 1, int(bar.minY()));
        int n = 0;
        for (int x = int(bar.minX()); x < int(bar.maxX()); ++x) n += png.rgb(x, int(bar.minY())) == tint;
        return n;
    };
    EXPECT_NEAR(filled(render("half.png")), bar.size.width / 2, 1);
    EXPECT_TRUE(findTextRun(window->textRuns(), "Updating Firmware"));
    alert->setProgress(0.25);
    EXPECT_NEAR(filled(render("quarter.png")), bar.size.width / 4, 1);
}
