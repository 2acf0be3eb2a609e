// SPDX-License-Identifier: GPL-3.0-or-later
// Every preset class whose engine effect is built: it builds, loads its
// preset without complaint and renders bounded audio on a playing deck.
#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <cmath>
#include <set>

#include "Classes/Effects/EffectsClasses.h"
#include "Classes/Effects/Engine/EffectsEngineClasses.h"
#include "Classes/Effects/Engine/TQPresetClasses.h"
#include "Classes/Effects/QOFXContainer.h"
#include "effects/TQMixloEffectInterface.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/support/LogCapture.h"

namespace mixlo::test {
namespace {

class Deck : public RealTimeProcessingDelegate, public Object {
public:
    std::int64_t frameOffsetInCurrentBar() override { return 0; }
    std::int64_t framesUntilNextBeat() override { return 0; }
    bool isPlaying() override { return true; }
};

TEST(PresetClasses, EveryBuiltClassLoadsItsPresetAndPlays) {
    registerEffectsClasses();
    registerEffectsEngineClasses();
    // The types whose engines this build has.
    for (int type : {0, 3, 4, 7, 8, 10, 11, 12, 13, 15, 16, 17, 18, 19, 20, 21})
        EXPECT_TRUE(createEffectEngine(type, kSessionSampleRate)) << type;
    int built = 0;
    auto deck = make<Deck>();
    for (const TQPresetClass& preset : tqPresetClasses()) {
        if (!createEffectEngine(preset.type, kSessionSampleRate)) continue;
        const std::string name = preset.classInfo().name();
        SCOPED_TRACE(name);
        LogCapture log;
        Ref<Object> object = ClassRegistry::shared().create(name);
        auto* unit = dynamic_cast<TQAbstractFX*>(object.get());
        ASSERT_TRUE(unit);
        ASSERT_TRUE(unit->initWithFormat(StreamFormat::renderChain(), kMaxFramesPerSlice));
        for (const std::string& line : log.lines) {
            EXPECT_EQ(line.find("not found"), std::string::npos) << line;
            EXPECT_EQ(line.find("Error loading"), std::string::npos) << line;
        }
        ++built;
        unit->setDelegate(deck.get());
        unit->setBpmValue(120.0f);
        unit->setEnabled(true);
        std::vector<float> left(128), right(128);
        float loudest = 0;
        for (int block = 0; block < 700; ++block) {
            for (std::size_t i = 0; i < 128; ++i)
                left[i] = right[i] = 0.5f * std::sin(0.05f * static_cast<float>(block * 128 + static_cast<int>(i)));
            AudioBufferList list;
            list.numberBuffers = 2;
            list.buffers[0] = {1, 512, left.data()};
            list.buffers[1] = {1, 512, right.data()};
            RenderThread::Scope render;
            unit->processBuffer(&list, 128, nullptr, nullptr, nullptr);
            for (float v : left) {
                ASSERT_TRUE(std::isfinite(v));
                loudest = std::max(loudest, std::fabs(v));
            }
        }
        EXPECT_LE(loudest, 4.0f);
    }
    EXPECT_GE(built, 57);

    // The legacy name in the first slot builds the tonal preset class.
    auto container = make<QOFXContainer>();
    container->setFxType(QOFXContainer::kFx1, Value("Splash"));
    ASSERT_TRUE(container->fx(QOFXContainer::kFx1));
    EXPECT_EQ(container->fx(QOFXContainer::kFx1)->classInfo().name(), std::string("TQDoinkIt"));
}

}  // namespace
}  // namespace mixlo::test
