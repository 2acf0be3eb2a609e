// SPDX-License-Identifier: GPL-3.0-or-later
// Every unit under a minute of random knob, wet/dry, tempo and switch changes.
#include <random>
#if defined(__SSE__)
#include <xmmintrin.h>
#endif

#include "Classes/Effects/QOAbstractFX.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Effects/EffectRig.h"

namespace mixlo::test {
namespace {

class UnitRobustness : public EffectTest {};

const char* const kUnits[] = {
    "SVTempoGate", "SVSampleRateReducer", "BCDelay",  "BCLowPassFilter", "BCHighPassFilter", "BCFlanger", "BCPhaser",
    "QODelay",     "QOChorusFlanger",     "QOPhaser", "ZPLowPassFilter", "ZPHighPassFilter", "AUCAReverb"};

TEST_F(UnitRobustness, StaysFiniteAndBoundedAndOffDenormalsAfterSilence) {
    for (const char* type : kUnits) {
        SCOPED_TRACE(type);
        Ref<Object> object = ClassRegistry::shared().create(type);
        ASSERT_TRUE(object);
        Ref<QOAbstractFX> unit(static_cast<QOAbstractFX*>(object.get()));
        ASSERT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        std::mt19937 random(17);
        std::uniform_real_distribution<float> u(0.0f, 1.0f);
        std::vector<float> left(128), right(128);
        AudioBufferList list;
        list.numberBuffers = 2;
        float worst = 0.0f;
        bool finite = true;
        auto block = [&](float level) {
            for (std::size_t i = 0; i < 128; ++i) {
                left[i] = 0.5f * level * (2.0f * u(random) - 1.0f);
                right[i] = 0.5f * level * (2.0f * u(random) - 1.0f);
            }
            list.buffers[0] = {1, 512, left.data()};
            list.buffers[1] = {1, 512, right.data()};
            RenderThread::Scope render;
            unit->processBuffer(&list, 128, nullptr, nullptr, nullptr);
            for (std::size_t i = 0; i < 128; ++i) {
                finite = finite && std::isfinite(left[i]) && std::isfinite(right[i]);
                worst = std::max({worst, std::abs(left[i]), std::abs(right[i])});
            }
        };
        // 60 s of noise at -6 dBFS peak, with a change every 20 blocks (knob
        // and tempo values outside their ranges, and values that are not finite, included).
        const std::int64_t blocks = framesFromSeconds(60.0) / 128;
        for (std::int64_t b = 0; b < blocks; ++b) {
            if (b % 20 == 0) {
                const float odd[] = {std::nanf(""), INFINITY, -1.0f, 2.0f};
                unit->setParameterValue(random() % 8 == 0 ? odd[random() % 4] : u(random));
                unit->setWetDryValue(random() % 8 == 0 ? odd[random() % 2] : u(random));
                unit->setBpmValue(random() % 8 == 0 ? odd[random() % 4] : 40.0f + 160.0f * u(random));
                unit->setEnabled(random() % 3 != 0);
            }
            block(1.0f);
        }
        EXPECT_TRUE(finite);
        EXPECT_LE(worst, 4.0f);

        // Silence: once any tail has decayed, no arithmetic touches a denormal
        // number, the slow path that makes a silent effect cost many times a
        // loud one. The processor's sticky denormal-operand flag tells.
        unit->setEnabled(true);
        unit->setParameterValue(0.5f);
        unit->setWetDryValue(1.0f);
        for (int i = 0; i < 2000; ++i) block(1.0f);
        for (int i = 0; i < 20000; ++i) block(0.0f);  // long enough for any tail to decay into the denormal range
#if defined(__SSE__)
        constexpr unsigned kDenormalOperand = 0x02;
        _mm_setcsr(_mm_getcsr() & ~0x3Fu);
        for (int i = 0; i < 2000; ++i) block(0.0f);
        EXPECT_EQ(_mm_getcsr() & kDenormalOperand, 0u);
#endif
    }
    expectRenderClean();
}

}  // namespace
}  // namespace mixlo::test
