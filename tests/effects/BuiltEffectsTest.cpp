// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <array>
#include <string>

#include "effects/EffectFactory.h"
#include "effects/TQSystemInfo.h"
#include "tests/effects/EffectsTestSupport.h"

namespace mixlo {
namespace {

// Each effect the factory makes, by its name text and parameter names.
TEST(BuiltEffects, FactoryMakesEachByNameAndParameters) {
    struct Case {
        int engineId;
        int type;
        const char* name;
        std::array<const char*, 4> parameters;
    } cases[] = {
        {4, 4, "Stretcher", {"Amount", "Grainsize", "Distance", "Pitch"}},
        {13, 14, "Reverb HQ", {"Size", "Reverb Time", "Reflectivity", "Input"}},
        {19, 22, "TQSonvira", {"Sound", "Note", "Spread", "Arp"}},
        {20, 9, "test", {"Delay Time", "Pattern", "Amount", "Decay"}},
        {22, 6, "Amper", {"Volume", "Pan", "Crush", "Samplerate"}},
        {23, 5, "TQMetalAmpWhirlon", {"Drive", "Low", "Mid", "High"}},
        {18, 23, "Vowelfilter", {"Vowel A", "Vowel B", "Vowel Mix", "Resonance"}},
        {25, 1, "TQFilterPattern", {"Pattern", "Resonance", "SweepSpeed", "SweepRange"}},
        {27, 2, "test", {"Delay Left", "Delay Right", "Feedback", "Filter"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        std::vector<TQBPMChangeInterface*> listeners;
        TQSystemInfo info(test::kRate, &listeners);
        auto effect = createEffect(c.engineId, &info);
        ASSERT_NE(effect, nullptr);
        EXPECT_EQ(effect->name(), c.name);
        EXPECT_EQ(effect->engineId(), c.engineId);
        for (int i = 0; i < 4; ++i) EXPECT_EQ(effect->getParameterName(i), c.parameters[static_cast<std::size_t>(i)]);
        EXPECT_EQ(engineIdForType(c.type), c.engineId);
        EXPECT_NE(createEffectEngine(c.type, test::kRate), nullptr);
        // Tempo followers leave the listener list when they go.
        effect.reset();
        EXPECT_TRUE(listeners.empty());
    }
}

}  // namespace
}  // namespace mixlo
