// SPDX-License-Identifier: GPL-3.0-or-later
#include "ActionFixture.h"
#include "Classes/Midi/ActionModel/MXMidiModelUtilities.h"
#include "Classes/Model/Transformers/EQintervalTransformer.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo::test {
namespace {

using Conversions = ActionFixture;
using U = MXMidiModelUtilities;

TEST_F(Conversions, CentreIntervalHasADeadBandAndMeetsItsEdges) {
    struct Case {
        float v, expected;
    } cases[] = {{62.5f, 0.0f}, {63.0f, 0.0f},  {64.0f, 0.0f},    {64.5f, 0.0f},
                 {0.0f, -1.0f}, {127.0f, 1.0f}, {62.0f, -0.008f}, {65.0f, 0.008f}};
    for (const Case& c : cases) EXPECT_NEAR(U::valueToCenterInterval(c.v), c.expected, 1e-6f) << c.v;
    EXPECT_EQ(U::valueToPanInterval(63.5f), 0.0f);
    EXPECT_LT(U::valueToPanInterval(63.0f), 0.0f);
    EXPECT_EQ(U::valueToGainInterval(127.0f), 12.0f);
    EXPECT_EQ(U::valueToRelativeSpeedSliderInterval(63.0f), 0.0f);
    EXPECT_NEAR(U::valueToRelativeSpeedSliderInterval(0.0f), 0.04f, 1e-7f);
}

TEST_F(Conversions, SpeedSliderFollowsTheTempoRangeAndTheInvertSetting) {
    deck(1).effect("tempo")->setRange(0.92f, 1.08f);
    EXPECT_NEAR(U::valueToSpeedSliderInterval(0.0f, 1), 1.08f, 1e-6f);
    EXPECT_NEAR(U::valueToSpeedSliderInterval(127.0f, 1), 0.92f, 1e-6f);
    EXPECT_EQ(U::valueToSpeedSliderInterval(63.0f, 1), 1.0f);
    UserDefaults::standard().setObject(Value(true), "MXInvertSpeedSliderScale");
    EXPECT_NEAR(U::valueToSpeedSliderInterval(0.0f, 1), 0.92f, 1e-6f);
}

TEST_F(Conversions, EqualiserScaleWithAndWithoutTheRegisteredTransformer) {
    // Without a transformer the linear value, with no dead zone.
    EXPECT_EQ(U::valueToEQInterval(63.5f), 0.0f);
    EXPECT_NEAR(U::valueToEQInterval(64.0f), 48.0f / 127.0f * 64.0f - 24.0f, 1e-5f);
    ValueTransformer::setValueTransformer(make<EQintervalTransformer>(), "EQintervalTransformer");
    // The model's -24/0/+24 band: the transformer is the identity, the dead zone stays.
    EXPECT_EQ(U::valueToEQInterval(64.0f), 0.0f);
    EXPECT_NEAR(U::valueToEQInterval(127.0f), 24.0f, 1e-5f);
    EXPECT_NEAR(U::valueToEQInterval(0.0f), -24.0f, 1e-5f);
    // A band whose default is off-centre bends each half onto its side.
    deck(1).effect("lowEQ")->setRange(-30.0f, 10.0f);
    deck(1).effect("lowEQ")->setDefaultValue(-6.0f);
    EXPECT_NEAR(U::valueToEQInterval(63.5f), -6.0f, 1e-5f);
    EXPECT_NEAR(U::valueToEQInterval(127.0f), 10.0f, 1e-5f);
    EXPECT_NEAR(make<EQintervalTransformer>()->transformedValue(Value(-6.0f)).floatValue(), -10.0f, 1e-5f);
    deck(1).effect("lowEQ")->setRange(-24.0f, 24.0f);
    deck(1).effect("lowEQ")->setDefaultValue(0.0f);
    ValueTransformer::setValueTransformer(nullptr, "EQintervalTransformer");
}

TEST_F(Conversions, DelaysAreAFourthPowerCurveAsFloats) {
    write("application.startDelay", 64);
    EXPECT_NEAR(UserDefaults::standard().floatForKey("MXTurntableStartDelay"), 0.322f, 0.0005f);
    write("application.startStopDelay", 127);
    EXPECT_EQ(UserDefaults::standard().objectForKey("MXTurntableStartDelay"), Value(5.0f));
    EXPECT_EQ(UserDefaults::standard().objectForKey("MXTurntableStopDelay"), Value(5.0f));
    write("application.startDelay", 0);
    EXPECT_EQ(UserDefaults::standard().floatForKey("MXTurntableStartDelay"), 0.0f);
}

TEST_F(Conversions, KnobsReachTheirEffects) {
    write("turntable2.pan", 127);
    write("turntable2.gain", 0);
    write("turntable2.filter", 66);  // within 0.04 of the centre
    write("turntable2.speed", 0);
    EXPECT_EQ(deck(2).effect("pan")->currentValue(), 1.0f);
    EXPECT_EQ(deck(2).effect("gain")->currentValue(), -12.0f);
    EXPECT_EQ(deck(2).effect("filter")->currentValue(), 0.5f);
    EXPECT_EQ(deck(2).effect("tempo")->currentValue(), deck(2).effect("tempo")->maxValue());
    write("mixer.masterLevel", 63.5);
    EXPECT_EQ(dj().mixer()->masterVolume(), 0.5f);
}

}  // namespace
}  // namespace mixlo::test
