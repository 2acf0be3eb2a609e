// SPDX-License-Identifier: GPL-3.0-or-later
// The application's rating-prompt messages and its local-notification action.
#include <gtest/gtest.h>
#include <unistd.h>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/MXTLocalNotificationsController.h"
#include "Classes/App/RatingPromptMessages.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/WallClock.h"

namespace mixlo::test {
namespace {

TEST(LocalNotifications, OnlyTheAutomixActionSwitchesAutomixOnAndTheCompletionAlwaysRuns) {
    MXTLocalNotificationsController& controller = MXTLocalNotificationsController::sharedController();
    EXPECT_EQ(&controller, &MXTLocalNotificationsController::sharedController());
    EXPECT_TRUE(controller.categories().empty()) << "no notification offers an action";
    struct Case {
        const char* identifier;
        bool withCompletion, automix;
    } cases[] = {{"SomethingElse", true, false},
                 {"MXTUserNotificationActionAutomix", false, true},
                 {"MXTUserNotificationActionAutomix", true, true}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.identifier);
        currentModel().setAutomix(false);
        bool automixWhenCompleted = false;
        int completions = 0;
        controller.handleActionWithIdentifier(c.identifier, {},
                                              c.withCompletion ? std::function<void()>([&] {
                                                  ++completions;
                                                  automixWhenCompleted = currentModel().automix();
                                              })
                                                               : std::function<void()>());
        EXPECT_EQ(currentModel().automix(), c.automix);
        EXPECT_EQ(completions, c.withCompletion ? 1 : 0);
        if (c.withCompletion) EXPECT_EQ(automixWhenCompleted, c.automix) << "automix is on before the completion";
    }
    currentModel().setAutomix(false);
}

class RatingMessagesTest : public ::testing::Test {
protected:
    void SetUp() override { WallClock::set(1'800'000'000.0); }
    void TearDown() override {
        AlertPresenter::shared().removeAll();
        WallClock::reset();
    }
    // Counts up to `uses` and `events` without prompting, then one more use that may prompt.
    void reach(RatingPrompt& prompt, int uses, int events) {
        while (prompt.significantEventCount() < events) prompt.incrementSignificantEventCount(false);
        while (prompt.useCount() < uses - 1) prompt.incrementUseCount(false);
        prompt.incrementUseCount(true);
    }
};

TEST_F(RatingMessagesTest, EachMessageShowsInTurnUntilItIsAnswered) {
    UserDefaults& defaults = UserDefaults::standard();
    RatingPrompt prompt(defaults, "test-" + std::to_string(::getpid()));
    prompt.setReachable(true);
    appendApplicationRatingMessages(prompt);

    reach(prompt, 4, 11);
    EXPECT_FALSE(prompt.currentMessage()) << "four uses are not enough";
    reach(prompt, 5, 11);
    ASSERT_TRUE(prompt.currentMessage());
    ASSERT_TRUE(prompt.currentMessage()->alertIsVisible());
    Alert& rate = *prompt.currentMessage()->alertView();
    EXPECT_EQ(rate.title(), "Enjoying Mixlo?");
    EXPECT_EQ(rate.buttonTitleAtIndex(1), "Rate Mixlo");
    rate.clickButtonAtIndex(rate.cancelButtonIndex());  // "Not Now" is an answer too

    // Five days on, with the uses and events the next message asks for.
    WallClock::set(1'800'000'000.0 + RatingPrompt::kMinimumAlertInterval + 1);
    reach(prompt, 10, 21);
    ASSERT_TRUE(prompt.currentMessage()->alertIsVisible());
    Alert& app = *prompt.currentMessage()->alertView();
    EXPECT_EQ(app.title(), "Try Pictra Photo Mixer");
    app.clickButtonAtIndex(app.cancelButtonIndex());

    WallClock::set(1'800'000'000.0 + 2 * RatingPrompt::kMinimumAlertInterval + 2);
    reach(prompt, 15, 31);
    ASSERT_TRUE(prompt.currentMessage()->alertIsVisible());
    EXPECT_EQ(prompt.currentMessage()->alertView()->title(), "mixlo on Facebook");
    for (const char* name : {"rate", "app", "facebook", "instagram"})
        defaults.removeObject(std::string("RatingPromptAnswered.") + name);
}

}  // namespace
}  // namespace mixlo::test
