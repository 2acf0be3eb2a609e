// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <string>

#include "watch/Extension/WatchDisplayRules.h"

namespace mixlo::test {
namespace {

using namespace watch;
constexpr double kNaN = std::numeric_limits<double>::quiet_NaN();
constexpr double kInf = std::numeric_limits<double>::infinity();

TEST(WatchDisplayRulesTest, AutoLoopTitlesNameEachLengthTheDeckOffers) {
    const struct {
        double beats;
        const char* title;
    } cases[] = {{2, "2"},         {32, "32"}, {1, "1"}, {0.5, "1/2"}, {0.25, "1/4"}, {0.125, "1/8"},
                 {0.0625, "1/16"}, {0.75, ""}, {0, ""},  {-1, ""},     {kNaN, ""},    {1e30, ""}};
    for (const auto& c : cases) EXPECT_EQ(autoLoopTitle(c.beats), c.title) << c.beats;
}

TEST(WatchDisplayRulesTest, TempoAndTextsReadDashesWhenThereIsNothingToShow) {
    EXPECT_EQ(bpmText(0), "--");
    EXPECT_EQ(bpmText(-3), "--");
    EXPECT_EQ(bpmText(127), "127 BPM");
    EXPECT_EQ(textOrDashes(Value()), "--");
    EXPECT_EQ(textOrDashes(Value("")), "--");
    EXPECT_EQ(textOrDashes(Value(5)), "--");
    EXPECT_EQ(textOrDashes(Value("8A")), "8A");
}

TEST(WatchDisplayRulesTest, TheTrackingRingStaysOnItsFiftyFrames) {
    const struct {
        double at, duration;
        bool song;
        std::int64_t frame;
    } cases[] = {{30, 120, true, 12}, {0, 120, true, 0},    {30, 120, false, 0},  {120, 120, true, 49},
                 {30, 0, true, 0},    {0, 0, true, 0},      {500, 120, true, 49}, {kNaN, 120, true, 0},
                 {30, kNaN, true, 0}, {kInf, 120, true, 0}, {1e30, 1, true, 49},  {-5, 120, true, 0}};
    for (const auto& c : cases)
        EXPECT_EQ(trackingFrame(c.at, c.duration, c.song), c.frame) << c.at << "/" << c.duration;
    EXPECT_EQ(trackingImageName(12, true), "tracking-active-12-f");
    EXPECT_EQ(trackingImageName(0, false), "tracking-0-f");
}

TEST(WatchDisplayRulesTest, TheCrossfaderImageShowsTheFifthAndTheMode) {
    const struct {
        std::int64_t mode;
        double position;
        const char* name;
    } cases[] = {{0, 0.5, "mixer-crossfader-manual2-f"},  {0, 0.2, "mixer-crossfader-manual0-f"},
                 {0, 0.0, "mixer-crossfader-manual0-f"},  {0, 1.0, "mixer-crossfader-manual4-f"},
                 {1, 0.5, "mixer-crossfader-auto2-f"},    {1, 0.81, "mixer-crossfader-auto4-f"},
                 {0, -0.1, "mixer-crossfader-manual4-f"}, {0, kNaN, "mixer-crossfader-manual4-f"}};
    for (const auto& c : cases) EXPECT_EQ(crossfaderImageName(c.mode, c.position), c.name) << c.position;
}

TEST(WatchDisplayRulesTest, CrossfaderButtonsMoveByHandOrStartTransitions) {
    auto position = [](CrossfadeButton button, std::int64_t mode, double at) {
        std::optional<MixerCommand> command = crossfadeCommand(button, mode, at);
        EXPECT_TRUE(command && command->action == 2 && command->params);
        return command && command->params ? command->params->get("crossfaderPosition").doubleValue() : -1.0;
    };
    EXPECT_DOUBLE_EQ(position(CrossfadeButton::Left, 0, 0.1), 0.0);
    EXPECT_NEAR(position(CrossfadeButton::Right, 0, 0.1), 0.35, 1e-6);
    EXPECT_DOUBLE_EQ(position(CrossfadeButton::Right, 0, 0.9), 1.0);
    EXPECT_DOUBLE_EQ(position(CrossfadeButton::Middle, 0, 0.9), 0.5);

    const CrossfadeButton buttons[] = {CrossfadeButton::Left, CrossfadeButton::Middle, CrossfadeButton::Right};
    for (int i = 0; i < 3; ++i) {
        std::optional<MixerCommand> automatic = crossfadeCommand(buttons[i], 1, 0.5);
        ASSERT_TRUE(automatic);
        EXPECT_EQ(automatic->action, 3 + i);
        EXPECT_FALSE(automatic->params);
        EXPECT_FALSE(crossfadeCommand(buttons[i], 2, 0.5));
    }
}

TEST(WatchDisplayRulesTest, TransitionLabelsAndDurations) {
    EXPECT_EQ(formatTransitionDuration(2.5, '.'), "2.5");
    EXPECT_EQ(formatTransitionDuration(10, '.'), "10");
    EXPECT_EQ(formatTransitionDuration(2.5, ','), "2,5");
    EXPECT_EQ(formatTransitionDuration(3.04, '.'), "3");
    EXPECT_EQ(formatTransitionDuration(kNaN, '.'), "0");
    EXPECT_EQ(transitionTypeLabel(0, Value("MXTransition"), 3), "Manual");
    EXPECT_EQ(transitionTypeLabel(1, Value("MXTransition"), 3), watchString("MXTransition") + " (3s)");
    EXPECT_NE(watchString("MXTransition"), "");
    EXPECT_EQ(transitionTypeLabel(1, Value(), 3), "--");
    EXPECT_EQ(watchString("no such text"), "");
}

}  // namespace
}  // namespace mixlo::test
