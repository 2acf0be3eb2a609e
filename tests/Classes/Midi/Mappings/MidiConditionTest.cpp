// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <string>

#include "Classes/Midi/Mappings/MidiCondition.h"
#include "Classes/Midi/Mappings/QOMidiMapping.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

Dictionary state(int m1, int m2) {
    Dictionary d;
    for (int i = 1; i <= 9; ++i) d.set("modifier" + std::to_string(i), std::int32_t{0});
    d.set("modifier1", std::int32_t{m1});
    d.set("modifier2", std::int32_t{m2});
    return d;
}

TEST(MidiConditionTest, ValidConditionsEvaluateOverTheModifierState) {
    struct Case {
        const char* text;
        int m1, m2;
        bool expected;
    };
    const Case cases[] = {
        {"modifier1 == 1", 1, 0, true},
        {"modifier1 = 1", 0, 0, false},
        {"modifier1 != 1", 0, 0, true},
        {"modifier1 == 1 AND modifier2 == 1", 1, 0, false},
        {"modifier1 == 1 && modifier2 == 0", 1, 0, true},
        {"modifier1 == 1 OR modifier2 == 1", 0, 1, true},
        {"modifier1 == 1 || modifier2 == 1", 0, 0, false},
        {"NOT modifier1 == 1", 0, 0, true},
        {"!(modifier1 == 1)", 1, 0, false},
        {"not modifier1 == 1 and modifier2 == 1", 0, 1, true},
        // OR binds looser than AND.
        {"modifier1 == 1 OR modifier2 == 1 AND modifier1 == 0", 1, 1, true},
        {"(modifier1 == 1 OR modifier2 == 1) AND modifier1 == 0", 1, 1, false},
        {"modifier2 > 0", 0, 1, true},
        {"modifier2 >= 2", 0, 1, false},
        {"modifier2 < 1", 0, 0, true},
        {"modifier2 <= -1", 0, 0, false},
        {"TRUEPREDICATE", 0, 0, true},
        {"falsepredicate", 1, 1, false},
        {"((((modifier1 == 1))))", 1, 0, true},
        {"Modifier9 == 0", 0, 0, true},
    };
    for (const auto& c : cases) {
        const auto condition = MidiCondition::compile(c.text);
        ASSERT_TRUE(condition.isValid()) << c.text << ": " << condition.reason();
        EXPECT_EQ(condition.evaluate(state(c.m1, c.m2)), c.expected) << c.text;
    }
}

TEST(MidiConditionTest, AMissingModifierReadsAsZero) {
    EXPECT_TRUE(MidiCondition::compile("modifier3 == 0").evaluate({}));
    EXPECT_FALSE(MidiCondition::compile("modifier3 == 1").evaluate({}));
}

TEST(MidiConditionTest, AnythingOutsideTheLanguageIsInvalidAndReadsAsTrue) {
    std::string nested(16, '(');
    nested += "modifier1 == 1" + std::string(16, ')');
    ASSERT_TRUE(MidiCondition::compile(nested).isValid());
    const std::string tooDeep = "(" + nested + ")";
    const std::string tenThousand = std::string(10000, '(') + "modifier1 == 1" + std::string(10000, ')');
    const std::string tooLong = "modifier1 == 1" + std::string(300, ' ');
    const std::string cases[] = {
        "",
        "modifier1",
        "modifier0 == 1",
        "modifier10 == 1",
        "modifier1 == 1 == 1",
        "modifier1 == ",
        "== 1",
        "(modifier1 == 1",
        "modifier1 == 1)",
        "modifier1 == 1 AND",
        "NOT 1",
        "TRUEPREDICATE == 1",
        "modifier1 == 1 modifier2 == 1",
        "SUBQUERY(modifier1, $x, $x == 1).@count > 0",
        "FUNCTION(modifier1, 'exit') == 1",
        "modifier1 == 'a'",
        "modifier1 == 12345678901234567890",
        "modifier1 MATCHES '.*'",
        "self.modifierState.modifier1 == 1",
        std::string("modifier1 == 1\0", 15),
        tooDeep,
        tenThousand,
        tooLong,
    };
    for (const auto& text : cases) {
        const auto condition = MidiCondition::compile(text);
        EXPECT_FALSE(condition.isValid()) << text.substr(0, 60);
        EXPECT_FALSE(condition.reason().empty());
        EXPECT_TRUE(condition.evaluate(state(0, 0))) << text.substr(0, 60);
    }
}

TEST(MidiConditionTest, AMappingLogsAnInvalidConditionOnceAndStaysActive) {
    test::LogCapture log;
    auto mapping = QOMidiMapping::initWithMidiChannel(0, 3, 7, "mixer.crossfade");
    mapping->setCondition("modifier1 ==");
    mapping->evaluateConditionWithState(state(0, 0));
    mapping->evaluateConditionWithState(state(1, 0));
    EXPECT_TRUE(mapping->active());
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0].rfind("Error: invalid condition 'modifier1 ==': ", 0), 0u) << log.lines[0];

    auto conditional = QOMidiMapping::initWithMidiChannel(0, 3, 7, "mixer.crossfade");
    conditional->setCondition("modifier1 == 1");
    conditional->evaluateConditionWithState(state(0, 0));
    EXPECT_FALSE(conditional->active());
    conditional->evaluateConditionWithState(state(1, 0));
    EXPECT_TRUE(conditional->active());
    auto none = QOMidiMapping::initWithMidiChannel(0, 3, 7, "mixer.crossfade");
    none->setActive(false);
    none->evaluateConditionWithState(state(1, 1));
    EXPECT_FALSE(none->active()) << "without a condition nothing changes";
}

}  // namespace
}  // namespace mixlo
