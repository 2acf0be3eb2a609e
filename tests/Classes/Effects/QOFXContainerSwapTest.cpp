// SPDX-License-Identifier: GPL-3.0-or-later
// Swapping effect units while the container renders.
#include <atomic>
#include <cstring>
#include <random>
#include <thread>

#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Effects/EffectRig.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class QOFXContainerSwapTest : public EffectTest {};

const char* const kUnitTypes[] = {
    "SVTempoGate",
    "SVSampleRateReducer",
    "BCDelay",
    "BCLowPassFilter",
    "BCHighPassFilter",
    "BCFlanger",
    "BCPhaser",
    "QODelay",
    "QOChorusFlanger",
    "QOPhaser",
    "ZPLowPassFilter",
    "ZPHighPassFilter",
    "AUCAReverb",
    "Strobe",
    "QOEcho",
    "Crush",
    "Splash",
    "NoSuchUnit",
    "",
};

TEST_F(QOFXContainerSwapTest, SwapsUnderRenderWithoutAllocationLockOrFree) {
    LogCapture log;  // the failures of unknown names
    auto container = make<QOFXContainer>();
    auto eq = make<QO3BandEQ>();
    auto filter = make<QOFilter>();
    container->setEQ(eq);
    container->setFilter(filter);

    const std::int64_t blocks = framesFromSeconds(10.0) / 128;
    std::atomic<std::int64_t> rendered{0};
    std::atomic<bool> changesDone{false};
    std::atomic<bool> allFinite{true};
    std::thread render([&] {
        std::vector<float> left(128), right(128);
        AudioBufferList list;
        list.numberBuffers = 2;
        RenderThread::Scope scope;
        double phase = 0.0;
        for (std::int64_t b = 0; b < blocks || !changesDone.load(); ++b) {
            for (std::size_t i = 0; i < 128; ++i, phase += 0.0142)
                left[i] = right[i] = 0.5f * static_cast<float>(std::sin(phase));
            list.buffers[0] = {1, 512, left.data()};
            list.buffers[1] = {1, 512, right.data()};
            container->processBuffer(&list, 128, nullptr, nullptr, nullptr);
            for (float v : left)
                if (!std::isfinite(v)) allFinite = false;
            rendered.store(b + 1);
        }
    });

    std::mt19937 random(42);
    std::uniform_real_distribution<float> unit(0.0f, 1.0f);
    const QOFXContainer::Slot slots[] = {QOFXContainer::kFx1, QOFXContainer::kFx2, QOFXContainer::kFx3,
                                         QOFXContainer::kInstantFx};
    for (int change = 0; change < 1000; ++change) {
        const auto slot = slots[random() % 4];
        const std::size_t pick = random() % (std::size(kUnitTypes) + 1);
        const Value type = pick == std::size(kUnitTypes) ? Value() : Value(kUnitTypes[pick]);
        const QOFXContainer::SlotValues values{random() % 2 == 0, unit(random), unit(random)};
        container->setFxType(slot, type, &values);
        if (Ref<QOAbstractFX> fx = container->fx(slots[random() % 4])) {
            fx->setParameterValue(unit(random));
            fx->setWetDryValue(unit(random));
            fx->setEnabled(random() % 2 == 0);
        }
        container->setBpmValue(60.0f + 120.0f * unit(random));
        eq->setLowGain(-24.0f + 48.0f * unit(random));
        filter->setParameterValue(unit(random));
        // Let the render thread take a few blocks before the next change.
        const std::int64_t target = rendered.load() + 3;
        while (rendered.load() < target) std::this_thread::yield();
    }
    changesDone = true;
    render.join();
    container->drainRetired();
    EXPECT_TRUE(allFinite);
    EXPECT_GE(rendered.load(), blocks);
    expectRenderClean();
}

TEST_F(QOFXContainerSwapTest, EverySwapIsClickFreeAndTheIncomingUnitRunsFromTheSwapBlock) {
    auto container = make<QOFXContainer>();
    container->setEQ(make<QO3BandEQ>());
    container->setFilter(make<QOFilter>());
    const QOFXContainer::SlotValues on{true, 1.0f, 1.0f};
    const std::size_t blocks = 400;
    const std::vector<float> input = sineWave(100.0, blocks * 128, 0.5);
    std::vector<float> output = input, reference(input.size(), 0.0f);

    Ref<QOAbstractFX> fresh;
    std::size_t swapBlock = 0;
    AudioBufferList list;
    list.numberBuffers = 2;
    std::vector<float> right(128), refRight(128);
    int swaps = 0;
    for (std::size_t b = 0; b < blocks; ++b) {
        if (b % 40 == 20) {
            const char* type = swaps++ % 2 == 0 ? "BCHighPassFilter" : "BCLowPassFilter";
            container->setFxType(QOFXContainer::kFx1, Value(type), &on);
            fresh = Ref<QOAbstractFX>(static_cast<QOAbstractFX*>(ClassRegistry::shared().create(type).get()));
            ASSERT_TRUE(fresh->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
            fresh->setParameterValue(1.0f);
            fresh->setEnabled(true);
            swapBlock = b;
        }
        float* block = output.data() + b * 128;
        std::copy_n(block, 128, right.data());
        list.buffers[0] = {1, 512, block};
        list.buffers[1] = {1, 512, right.data()};
        {
            RenderThread::Scope render;
            container->processBuffer(&list, 128, nullptr, nullptr, nullptr);
        }
        if (fresh) {
            float* ref = reference.data() + b * 128;
            std::copy_n(input.data() + b * 128, 128, ref);
            std::copy_n(ref, 128, refRight.data());
            list.buffers[0] = {1, 512, ref};
            list.buffers[1] = {1, 512, refRight.data()};
            fresh->processBuffer(&list, 128, nullptr, nullptr, nullptr);
            if (b > swapBlock) {
                ASSERT_EQ(std::memcmp(block, ref, 128 * sizeof(float)), 0)
                    << "block " << b << " after swap at " << swapBlock;
            }
        }
    }
    EXPECT_EQ(swaps, 10);
    EXPECT_LT(clickLevelDb(output, 20 * 128 - 2048), -26.0);
    expectRenderClean();
}

}  // namespace
}  // namespace mixlo::test
