// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Alerts/RatingPrompt.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/WallClock.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;

namespace {

constexpr double kStart = 1'800'000'000.0;
constexpr double kHour = 3600.0;

class RatingPromptTest : public ::testing::Test {
protected:
    void SetUp() override { WallClock::set(kStart); }
    void TearDown() override {
        AlertPresenter::shared().removeAll();
        WallClock::reset();
    }

    // A message whose alert has two buttons and whose handler records its calls.
    std::shared_ptr<RatingPromptMessage> recordingMessage(const std::string& title) {
        auto message = RatingPromptMessage::message();
        message->alert = [title] { return make<Alert>(title, "", nullptr, "Later", std::vector<std::string>{"Rate"}); };
        message->alertHandler = [this](Alert& alert, int index) { handled.emplace_back(alert.title(), index); };
        return message;
    }
    // Counts uses and events at the start, then lets `age` pass.
    void use(RatingPrompt& prompt, int uses, int events, double age) {
        for (int i = 0; i < uses; ++i) prompt.incrementUseCount(false);
        for (int i = 0; i < events; ++i) prompt.incrementSignificantEventCount(false);
        WallClock::set(kStart + age);
    }
    std::size_t shown() const { return AlertPresenter::shared().pendingAlerts().size(); }

    TempFolder folder;
    UserDefaults defaults{folder / "defaults.plist"};
    std::vector<std::pair<std::string, int>> handled;
};

}  // namespace

TEST_F(RatingPromptTest, PromptsOnlyWhenEveryConditionHolds) {
    struct Case {
        const char* name;
        int uses, events;  // counted before the last use, which may prompt
        float days = 0;
        double age = 0;
        std::optional<double> lastAlertAgo = std::nullopt;
        bool reachable = true;
        std::optional<bool> check = std::nullopt;
        bool canPrompt = true;
        bool prompts;
    } cases[] = {
        {.name = "four uses", .uses = 3, .events = 11, .prompts = false},
        {.name = "fifth use, eleven events", .uses = 4, .events = 11, .prompts = true},
        {.name = "ten events", .uses = 4, .events = 10, .prompts = false},
        {.name = "47 h of 2 days", .uses = 4, .events = 11, .days = 2, .age = 47 * kHour, .prompts = false},
        {.name = "49 h of 2 days", .uses = 4, .events = 11, .days = 2, .age = 49 * kHour, .prompts = true},
        {.name = "last alert 4.9 days ago",
         .uses = 4,
         .events = 11,
         .lastAlertAgo = 4.9 * 24 * kHour,
         .prompts = false},
        {.name = "last alert 5 days ago", .uses = 4, .events = 11, .lastAlertAgo = 120 * kHour, .prompts = true},
        {.name = "unreachable", .uses = 4, .events = 11, .reachable = false, .prompts = false},
        {.name = "check says no", .uses = 4, .events = 11, .check = false, .prompts = false},
        {.name = "check says yes", .uses = 4, .events = 11, .check = true, .prompts = true},
        {.name = "caller forbids", .uses = 4, .events = 11, .canPrompt = false, .prompts = false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TempFolder caseFolder;
        UserDefaults caseDefaults(caseFolder / "defaults.plist");
        RatingPrompt prompt(caseDefaults, "1.0");
        prompt.setReachable(c.reachable);
        auto message = recordingMessage(c.name);
        message->daysUntilPrompt = c.days;
        bool checkedOnMain = true;
        if (c.check)
            message->conditionsCheck = [&checkedOnMain, answer = *c.check] {
                checkedOnMain = checkedOnMain && isMainThread();
                return answer;
            };
        prompt.appendMessage(message);
        WallClock::set(kStart);
        use(prompt, c.uses, c.events, c.age);
        if (c.lastAlertAgo)
            caseDefaults.setObject(Value(WallClock::now() - *c.lastAlertAgo), RatingPrompt::kLastAlertKey);

        prompt.incrementUseCount(c.canPrompt);
        EXPECT_EQ(shown(), c.prompts ? 1u : 0u);
        EXPECT_EQ(message->alertIsVisible(), c.prompts);
        EXPECT_EQ(prompt.currentMessage() == message, c.prompts);
        EXPECT_TRUE(checkedOnMain);
        if (c.prompts) {
            EXPECT_EQ(caseDefaults.doubleForKey(RatingPrompt::kLastAlertKey), WallClock::now());
        }
        AlertPresenter::shared().removeAll();
    }
}

TEST_F(RatingPromptTest, TheFirstDueMessageShowsAndNothingElseWhileItIsUp) {
    RatingPrompt prompt(defaults, "1.0");
    prompt.setReachable(true);
    auto notDue = recordingMessage("not due");
    notDue->conditionsCheck = [] { return false; };
    auto first = recordingMessage("first");
    auto second = recordingMessage("second");
    for (const auto& m : {notDue, first, second}) prompt.appendMessage(m);
    use(prompt, 5, 10, 0);

    prompt.incrementSignificantEventCount(true);
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(AlertPresenter::shared().topAlert()->title(), "first");
    // A visible alert blocks any other; once answered, the next comes five days after it was shown.
    WallClock::set(kStart + 6 * 24 * kHour);
    prompt.incrementUseCount(true);
    EXPECT_EQ(shown(), 1u);
    AlertPresenter::shared().topAlert()->clickButtonAtIndex(1);
    prompt.incrementUseCount(true);
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(AlertPresenter::shared().topAlert()->title(), "first");
    AlertPresenter::shared().topAlert()->clickButtonAtIndex(0);
    WallClock::set(kStart + 10 * 24 * kHour);
    prompt.incrementUseCount(true);
    EXPECT_EQ(shown(), 0u);
    WallClock::set(kStart + 11 * 24 * kHour + 1);
    prompt.incrementUseCount(true);
    ASSERT_EQ(shown(), 1u);
    EXPECT_EQ(AlertPresenter::shared().topAlert()->title(), "first");
}

TEST_F(RatingPromptTest, AButtonCallsTheHandlerOnceAndResigningActiveCallsNone) {
    RatingPrompt prompt(defaults, "1.0");
    prompt.setReachable(true);
    auto message = recordingMessage("rate");
    prompt.appendMessage(message);
    use(prompt, 4, 11, 0);

    prompt.incrementUseCount(true);
    ASSERT_TRUE(message->alertIsVisible());
    Ref<Alert> shownAlert = message->alertView();
    prompt.applicationWillResignActive();
    EXPECT_FALSE(message->alertIsVisible());
    EXPECT_EQ(message->alertView(), shownAlert);  // hidden, not answered
    EXPECT_TRUE(handled.empty());

    // The forgotten alert time lets it come back at the next use.
    prompt.incrementUseCount(true);
    ASSERT_TRUE(message->alertIsVisible());
    message->alertView()->clickButtonAtIndex(1);
    EXPECT_EQ(handled, (std::vector<std::pair<std::string, int>>{{"rate", 1}}));
    EXPECT_FALSE(message->alertView());
    EXPECT_EQ(shown(), 0u);
}

TEST_F(RatingPromptTest, ANewVersionStartsTheCountsAfresh) {
    {
        RatingPrompt prompt(defaults, "1.0");
        use(prompt, 5, 11, 0);
        EXPECT_EQ(prompt.firstUseDate(), kStart);
        EXPECT_EQ(prompt.useCount(), 5);
        EXPECT_EQ(prompt.significantEventCount(), 11);
    }
    WallClock::set(kStart + 30 * 24 * kHour);
    RatingPrompt prompt(defaults, "1.1");
    prompt.setReachable(true);
    prompt.appendMessage(recordingMessage("rate"));
    prompt.incrementUseCount(true);
    EXPECT_EQ(prompt.firstUseDate(), kStart + 30 * 24 * kHour);
    EXPECT_EQ(prompt.useCount(), 1);
    EXPECT_EQ(prompt.significantEventCount(), 0);
    EXPECT_EQ(defaults.stringForKey(RatingPrompt::kVersionKey), "1.1");
    EXPECT_EQ(shown(), 0u);
}
