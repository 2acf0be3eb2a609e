// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Model/Transformers/BPMDecimalLabelTransformer.h"
#include "Classes/Model/Transformers/BPMDecimalTransformer.h"
#include "Classes/Model/Transformers/BeatIntervalUppercaseLabelTransformer.h"
#include "Classes/Model/Transformers/InvertPercentValueTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexAccessibilityTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "Classes/Model/Transformers/TimeSecondsTransformer.h"
#include "Classes/Model/Transformers/TransformerClasses.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/PrivateProfile.h"

using namespace mixlo;

namespace {
// The key transformers read a user default: keep it in a private profile.
const auto* home = test::addPrivateProfile();
}  // namespace

TEST(TimeSecondsTransformer, FormatsMinutesHoursAndNegativeTimes) {
    struct Case {
        Value in;
        const char* out;
    } cases[] = {
        {Value(0), "00:00"},     {Value(59.9), "00:59"},     {Value(61.0f), "01:01"},
        {Value(3599), "59:59"},  {Value(3600), "1:00:00"},   {Value(3725.4), "1:02:05"},
        {Value(-5.7), "-00:05"}, {Value(-3725), "-1:02:05"}, {Value(36000 * 3), "30:00:00"},
    };
    auto t = ValueTransformer::valueTransformer<TimeSecondsTransformer>();
    for (const auto& c : cases) EXPECT_EQ(t->transformedValue(c.in).stringValue(), c.out) << c.in.description();
    EXPECT_TRUE(t->transformedValue(Value("12")).isNil());
    EXPECT_TRUE(t->transformedValue(Value()).isNil());
}

TEST(KeySignatureIndexTransformer, NamesMajorsAndMinorsUnderTheDistinctionSetting) {
    auto t = ValueTransformer::valueTransformer<KeySignatureIndexTransformer>();
    auto a = ValueTransformer::valueTransformer<KeySignatureIndexAccessibilityTransformer>();
    struct Case {
        int index;
        const char* distinct;
        const char* majorsOnly;
        const char* spoken;
    } cases[] = {
        {0, "C", "C", "C major"},          {1, "Am", "C", "A minor"},        {2, "Db", "Db", "D flat major"},
        {3, "Bbm", "Db", "B flat minor"},  {9, "C#m", "E", "C sharp minor"}, {22, "B", "B", "B major"},
        {23, "G#m", "B", "G sharp minor"},
    };
    UserDefaults& defaults = UserDefaults::standard();
    for (const auto& c : cases) {
        defaults.setObject(Value(true), "MXMakeMinorMajorKeyDistinction");
        EXPECT_EQ(t->transformedValue(Value(c.index)).stringValue(), c.distinct) << c.index;
        EXPECT_EQ(a->transformedValue(Value(c.index)).stringValue(), c.spoken) << c.index;
        defaults.removeObject("MXMakeMinorMajorKeyDistinction");
        EXPECT_EQ(t->transformedValue(Value(c.index)).stringValue(), c.majorsOnly) << c.index;
    }
    for (const Value& none : {Value(-1), Value(24), Value("C")}) {
        EXPECT_TRUE(t->transformedValue(none).isNil()) << none.description();
        EXPECT_TRUE(a->transformedValue(none).isNil()) << none.description();
    }
}

TEST(LabelTransformers, FormatTempoAndBeatIntervals) {
    auto bpm = ValueTransformer::valueTransformer<BPMDecimalTransformer>();
    auto label = ValueTransformer::valueTransformer<BPMDecimalLabelTransformer>();
    auto beats = ValueTransformer::valueTransformer<BeatIntervalUppercaseLabelTransformer>();
    EXPECT_EQ(bpm->transformedValue(Value(127.96f)).stringValue(), "128.0");
    EXPECT_EQ(label->transformedValue(Value(90.04)).stringValue(), "90.0 BPM");
    EXPECT_EQ(beats->transformedValue(Value(1.0f)).stringValue(), "1 BEAT");
    EXPECT_EQ(beats->transformedValue(Value(0.5f)).stringValue(), "0.5 BEATS");
    EXPECT_EQ(beats->transformedValue(Value(0.0625)).stringValue(), "0.0625 BEATS");
    EXPECT_EQ(beats->transformedValue(Value(16)).stringValue(), "16 BEATS");
    for (const auto& t : {Ref<ValueTransformer>(bpm), Ref<ValueTransformer>(label), Ref<ValueTransformer>(beats)})
        EXPECT_TRUE(t->transformedValue(Value("x")).isNil());
}

TEST(InvertPercentValueTransformer, InvertsBothWaysAndRefusesNonNumbers) {
    auto t = ValueTransformer::valueTransformer<InvertPercentValueTransformer>();
    ASSERT_TRUE(t->allowsReverseTransformation());
    EXPECT_EQ(t->transformedValue(Value(0.25f)).kind(), Value::Kind::Float);
    EXPECT_FLOAT_EQ(t->transformedValue(Value(0.25f)).floatValue(), 0.75f);
    EXPECT_FLOAT_EQ(t->reverseTransformedValue(Value(0.75f)).floatValue(), 0.25f);
    EXPECT_TRUE(t->transformedValue(Value("0.5")).isNil());
}

TEST(ValueTransformer, SharedInstancesAreRegisteredUnderTheirClassName) {
    registerTransformerClasses();
    auto shared = ValueTransformer::valueTransformer<TimeSecondsTransformer>();
    EXPECT_EQ(ValueTransformer::valueTransformerForName("TimeSecondsTransformer"), shared);
    // A class asked for by name first is made once and then shared the same way.
    auto byName = ValueTransformer::valueTransformerForName("BPMDecimalTransformer");
    ASSERT_TRUE(byName);
    EXPECT_EQ(ValueTransformer::valueTransformer<BPMDecimalTransformer>(), byName);
    EXPECT_FALSE(ValueTransformer::valueTransformerForName("NoSuchTransformer"));
}
