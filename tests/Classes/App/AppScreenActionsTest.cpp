// SPDX-License-Identifier: GPL-3.0-or-later
// Escape on the running application's screens: the alert on top first, then
// a presented panel, then the popover, one per press.
#include <gtest/gtest.h>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/AppScreenActions.h"
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/ui/containers/AlertController.h"
#include "tests/platform/ui/UiTestSupport.h"

namespace mixlo {
namespace {

struct Choices : AlertDelegate {
    void alertViewClickedButtonAtIndex(Alert&, int index) override { chosen.push_back(index); }
    std::vector<int> chosen;
};

class AppScreenActionsTest : public test::UiTest {
protected:
    void SetUp() override {
        UiTest::SetUp();
        window = test::makeWindow({1024, 768}, 1);
        window->setRootViewController(root);
        AlertPresenter::shared().setWindow(window.get());
        popovers->setRootViewController(root.get());
        MidiScreenActions::setCurrent(&actions);
    }
    void TearDown() override {
        MidiScreenActions::setCurrent(nullptr);
        AlertPresenter::shared().removeAll();
        AlertPresenter::shared().setWindow(nullptr);
        window->setRootViewController(nullptr);
        UiTest::TearDown();
    }
    void escape() {
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(127), "application.escape");
        QOMidiModel::applicationMidiModel().setValueForKeyPath(Value(0), "application.escape");
        settleFrames(*window, 5);
    }
    void showPopover() {
        popovers->presentPopover([] { return make<ViewController>(); }, {20, 20, 40, 40}, root->view(), 15);
        settleFrames(*window, 5);
    }

    Ref<Window> window;
    Ref<ViewController> root = make<ViewController>();
    Ref<AppPopoverPresenter> popovers = make<AppPopoverPresenter>();
    AppScreenActions actions{*popovers, nullptr};
};

TEST_F(AppScreenActionsTest, EachPressClosesTheAlertThenThePanelThenThePopover) {
    showPopover();
    root->presentViewController(make<ViewController>(), false);
    Choices delegate;
    auto alert = make<Alert>("Load?", "", &delegate, "Keep", std::vector<std::string>{"Replace"});
    alert->show();
    ASSERT_TRUE(alert->isVisible());

    escape();
    EXPECT_FALSE(alert->isVisible());
    EXPECT_EQ(delegate.chosen, std::vector<int>{alert->cancelButtonIndex()}) << "the cancel button, never the other";
    EXPECT_TRUE(root->presentedViewController());
    EXPECT_TRUE(popovers->currentPopoverController());

    escape();
    EXPECT_FALSE(root->presentedViewController());
    EXPECT_TRUE(popovers->currentPopoverController());

    escape();
    EXPECT_FALSE(popovers->currentPopoverController());
    escape();  // nothing left: nothing happens
}

TEST_F(AppScreenActionsTest, AlertsAScreenPresentsCloseByTheirCancelActionOnly) {
    showPopover();
    // An alert with one button is closed by it; a sheet without a cancel action is the user's to answer.
    Choices delegate;
    auto notice = make<Alert>("Failed", "", &delegate, "", std::vector<std::string>{"OK"});
    notice->show();
    escape();
    EXPECT_FALSE(notice->isVisible());
    EXPECT_EQ(delegate.chosen, std::vector<int>{0});

    std::vector<std::string> performed;
    auto sheet = make<AlertController>("", "", AlertControllerStyle::Alert);
    sheet->addAction(make<AlertAction>("Delete", AlertActionStyle::Destructive,
                                       [&](AlertAction&) { performed.push_back("Delete"); }));
    sheet->addAction(
        make<AlertAction>("Cancel", AlertActionStyle::Cancel, [&](AlertAction&) { performed.push_back("Cancel"); }));
    popovers->currentPopoverController()->contentViewController()->presentViewController(sheet, false);
    escape();
    EXPECT_EQ(performed, std::vector<std::string>{"Cancel"});
    EXPECT_TRUE(popovers->currentPopoverController());

    auto choice = make<AlertController>("", "", AlertControllerStyle::Alert);
    choice->addAction(
        make<AlertAction>("A", AlertActionStyle::Default, [&](AlertAction&) { performed.push_back("A"); }));
    root->presentViewController(choice, false);
    escape();
    EXPECT_EQ(performed.size(), 1u);
    EXPECT_EQ(root->presentedViewController(), choice.get());
    EXPECT_TRUE(popovers->currentPopoverController()) << "an alert only the user can answer holds the press";
}

}  // namespace
}  // namespace mixlo
