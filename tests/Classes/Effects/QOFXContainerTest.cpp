// SPDX-License-Identifier: GPL-3.0-or-later
#include <array>
#include <atomic>
#include <cstring>

#include "Classes/Effects/QO3BandEQ.h"
#include "Classes/Effects/QOFXContainer.h"
#include "Classes/Effects/QOFilter.h"
#include "platform/runtime/ClassRegistry.h"
#include "tests/Classes/Effects/EffectRig.h"
#include "tests/support/LogCapture.h"

namespace mixlo {

// Test units: each notes its render call in a fixed log (no allocation).
struct RenderLog {
    static inline std::array<char, 16> calls{};
    static inline std::atomic<int> count{0};
    static void note(char who) {
        const int i = count.fetch_add(1);
        if (i < 16) calls[static_cast<std::size_t>(i)] = who;
    }
    static std::string text() {
        return std::string(calls.data(), static_cast<std::size_t>(std::min(count.load(), 16)));
    }
    static void clear() { count = 0; }
};

class PreProcessProbeFX : public QOAbstractFX {
    MIXLO_OBJECT(PreProcessProbeFX)
public:
    bool requiresPreProcess() const override { return true; }
    std::int32_t processBuffer(AudioBufferList*, std::uint32_t, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        RenderLog::note('P');
        return 0;
    }
};
MIXLO_DEFINE_CLASS(PreProcessProbeFX, QOAbstractFX) {}

class PostProcessProbeFX : public QOAbstractFX {
    MIXLO_OBJECT(PostProcessProbeFX)
public:
    std::int32_t processBuffer(AudioBufferList*, std::uint32_t, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        RenderLog::note('F');
        return 0;
    }
};
MIXLO_DEFINE_CLASS(PostProcessProbeFX, QOAbstractFX) {}

// Counts the knob values it is sent.
class KnobCountingFX : public QOAbstractFX {
    MIXLO_OBJECT(KnobCountingFX)
public:
    void setParameterValue(float v) override {
        ++sent;
        QOAbstractFX::setParameterValue(v);
    }
    int sent = 0;
};
MIXLO_DEFINE_CLASS(KnobCountingFX, QOAbstractFX) {}

// A unit whose set-up fails.
class UnbuildableFX : public QOAbstractFX {
    MIXLO_OBJECT(UnbuildableFX)
public:
    bool initWithFormat(const StreamFormat&, std::uint32_t) override { return false; }
};
MIXLO_DEFINE_CLASS(UnbuildableFX, QOAbstractFX) {}

class ProbeStage : public MXAbstractProcessingUnit {
    MIXLO_OBJECT(ProbeStage)
public:
    explicit ProbeStage(char who = 'E', std::int32_t status = 0)
        : MXAbstractProcessingUnit(StreamFormat::renderChain(), kMaxFramesPerSlice), who_(who), status_(status) {}
    std::int32_t processBuffer(AudioBufferList*, std::uint32_t, std::uint32_t*, const AudioTimeStamp*,
                               std::uint32_t*) override {
        if (who_) RenderLog::note(who_);
        return status_;
    }

private:
    char who_;
    std::int32_t status_;
};
MIXLO_DEFINE_CLASS(ProbeStage, MXAbstractProcessingUnit) {}

class FixedBarOffset : public RealTimeProcessingDelegate, public Object {
public:
    std::int64_t offset = 0;
    std::int64_t frameOffsetInCurrentBar() override { return offset; }
    std::int64_t framesUntilNextBeat() override { return 0; }
    bool isPlaying() override { return true; }
};

namespace test {
namespace {

class QOFXContainerTest : public EffectTest {
protected:
    static void SetUpTestSuite() {
        EffectTest::SetUpTestSuite();
        for (const ClassInfo* info : {&PreProcessProbeFX::staticClassInfo(), &PostProcessProbeFX::staticClassInfo(),
                                      &KnobCountingFX::staticClassInfo(), &UnbuildableFX::staticClassInfo()})
            ClassRegistry::shared().registerClass(*info);
    }
    void SetUp() override {
        EffectTest::SetUp();
        RenderLog::clear();
        container->setDelegate(delegate);
    }
    std::int32_t renderBlock(std::uint32_t* flags = nullptr, std::uint32_t frames = 128,
                             std::uint32_t* actionFlags = nullptr) {
        AudioBufferList list;
        list.numberBuffers = 2;
        list.buffers[0] = {1, frames * 4, left.data()};
        list.buffers[1] = {1, frames * 4, right.data()};
        RenderThread::Scope render;
        return container->processBuffer(&list, frames, actionFlags, nullptr, flags);
    }
    static std::string className(const Ref<QOAbstractFX>& unit) { return unit ? unit->classInfo().name() : "(none)"; }

    Ref<FixedBarOffset> delegate = make<FixedBarOffset>();
    Ref<QOFXContainer> container = make<QOFXContainer>();
    std::vector<float> left = std::vector<float>(kMaxFramesPerSlice, 0.25f);
    std::vector<float> right = std::vector<float>(kMaxFramesPerSlice, -0.25f);
};

TEST_F(QOFXContainerTest, TranslatesOldNamesInTheFirstTwoSlotsOnly) {
    struct Case {
        const char* stored;
        const char* created;  // in fx1 and fx2; nullptr when nothing can be made yet
        const char* logged;
    };
    const Case cases[] = {
        {"Strobe", "SVTempoGate", nullptr},  {"QOEcho", "BCDelay", nullptr}, {"Crush", "SVSampleRateReducer", nullptr},
        {"Splash", nullptr, "TQDoinkIt"},  // engine presets come with the effects engine
        {"AV Reverb", nullptr, "TQAddverb"},
    };
    for (const Case& c : cases) {
        for (auto slot : {QOFXContainer::kFx1, QOFXContainer::kFx2}) {
            LogCapture log;
            container->setFxType(slot, Value(c.stored));
            EXPECT_EQ(className(container->fx(slot)), c.created ? c.created : "(none)") << c.stored;
            if (c.logged) {
                EXPECT_EQ(log.lines, std::vector<std::string>{std::string("Failed to initialize FX: ") + c.logged});
            }
        }
        for (auto slot : {QOFXContainer::kFx3, QOFXContainer::kOptionalFx, QOFXContainer::kInstantFx}) {
            LogCapture log;
            container->setFxType(slot, Value(c.stored));
            EXPECT_FALSE(container->fx(slot)) << c.stored;
            EXPECT_EQ(log.lines, std::vector<std::string>{std::string("Failed to initialize FX: ") + c.stored});
        }
    }
}

TEST_F(QOFXContainerTest, EmptyNamesUnbuildableUnitsAndClearedTypes) {
    container->setFxType(QOFXContainer::kFx1, Value("SVTempoGate"));
    ASSERT_TRUE(container->fx(QOFXContainer::kFx1));
    {
        LogCapture log;
        container->setFxType(QOFXContainer::kFx1, Value(""));
        EXPECT_FALSE(container->fx(QOFXContainer::kFx1));
        EXPECT_EQ(log.lines, std::vector<std::string>{"Failed to initialize FX: "});
    }
    for (const char* name : {"UnbuildableFX", "ProbeStage", "NoSuchUnit"}) {
        LogCapture log;
        container->setFxType(QOFXContainer::kFx2, Value(name));
        EXPECT_FALSE(container->fx(QOFXContainer::kFx2));
        EXPECT_EQ(log.lines, std::vector<std::string>{std::string("Failed to initialize FX: ") + name});
    }
    container->setFxType(QOFXContainer::kFx3, Value("SVTempoGate"));
    LogCapture log;
    container->setValueForKeyPath(Value(), "fx3Type");
    EXPECT_FALSE(container->fx(QOFXContainer::kFx3));
    EXPECT_TRUE(log.lines.empty());
    // A setter on an empty slot does nothing.
    container->setValueForKeyPath(Value(true), "fx3.enabled");
    EXPECT_FALSE(container->fx(QOFXContainer::kFx3));
}

TEST_F(QOFXContainerTest, PreProcessUnitsRunBeforeTheEqualiserOthersAfterTheFilter) {
    container->setEQ(make<ProbeStage>('E'));
    container->setFilter(make<ProbeStage>('L'));
    container->setFxType(QOFXContainer::kFx1, Value("PostProcessProbeFX"));
    container->setFxType(QOFXContainer::kFx3, Value("PreProcessProbeFX"));
    renderBlock();  // the swap block
    RenderLog::clear();
    renderBlock();
    EXPECT_EQ(RenderLog::text(), "PELF");
    expectRenderClean();
}

TEST_F(QOFXContainerTest, ReturnsItsInputsStatusAlsoInTheBlockOfASwap) {
    container->setInputProcessor(make<ProbeStage>('\0', -50));
    EXPECT_EQ(renderBlock(), -50);
    container->setFxType(QOFXContainer::kFx1, Value("SVTempoGate"));
    EXPECT_EQ(renderBlock(), -50);
    EXPECT_EQ(renderBlock(nullptr, kMaxFramesPerSlice + 1), -1);
}

TEST_F(QOFXContainerTest, EffectFlagFollowsRequestedSwitchesAndTheActiveFilter) {
    auto filter = make<QOFilter>();
    container->setEQ(make<QO3BandEQ>());
    container->setFilter(filter);
    std::uint32_t flags = 0;
    renderBlock(&flags);
    EXPECT_EQ(flags & kRenderProcessEffectActive, 0u) << "empty slots, filter centred";

    container->setFxType(QOFXContainer::kOptionalFx, Value("SVSampleRateReducer"));
    flags = 0;
    renderBlock(&flags);
    EXPECT_EQ(flags & kRenderProcessEffectActive, 0u) << "unit off";
    // Set as soon as requested, before the unit's render code applied it.
    container->fx(QOFXContainer::kOptionalFx)->setEnabled(true);
    flags = 0;
    renderBlock(&flags);
    EXPECT_NE(flags & kRenderProcessEffectActive, 0u);

    container->setFxType(QOFXContainer::kOptionalFx, Value());
    filter->setParameterValue(0.8f);
    flags = 0;
    renderBlock(&flags);
    renderBlock(&flags);
    EXPECT_NE(flags & kRenderProcessEffectActive, 0u) << "the filter's active side";
}

// A stopped deck's input comes marked as silence; an effect that is on (an
// echo ringing out) makes the block sound, so the mark must go.
TEST_F(QOFXContainerTest, AnEffectThatIsOnClearsTheSilenceMarkOfItsInput) {
    std::uint32_t action = kRenderActionOutputIsSilence;
    renderBlock(nullptr, 128, &action);
    EXPECT_NE(action & kRenderActionOutputIsSilence, 0u) << "empty slots";
    container->setFxType(QOFXContainer::kInstantFx, Value("BCDelay"));
    renderBlock(nullptr, 128, &action);
    EXPECT_NE(action & kRenderActionOutputIsSilence, 0u) << "unit off";
    container->fx(QOFXContainer::kInstantFx)->setEnabled(true);
    renderBlock(nullptr, 128, &action);
    EXPECT_EQ(action & kRenderActionOutputIsSilence, 0u);
}

TEST_F(QOFXContainerTest, NewUnitsStartWithTheTempoDelegateAndSlotValues) {
    container->setBpmValue(128.0f);
    container->setBpmValue(std::nanf(""));
    delegate->offset = 30000;
    const QOFXContainer::SlotValues values{true, 0.1f, 0.7f};
    container->setFxType(QOFXContainer::kFx2, Value("Strobe"), &values);
    Ref<QOAbstractFX> unit = container->fx(QOFXContainer::kFx2);
    ASSERT_TRUE(unit);
    EXPECT_EQ(unit->bpmValue(), 128.0f);
    EXPECT_TRUE(unit->enabled());
    EXPECT_EQ(unit->parameterValue(), 0.1f);
    EXPECT_EQ(unit->wetDryValue(), 0.7f);
    EXPECT_EQ(unit->delegate(), delegate.get());
    container->setBpmValue(100.0f);
    EXPECT_EQ(unit->bpmValue(), 100.0f);
}

TEST_F(QOFXContainerTest, UnitBaseRequestedValuesAndTempoResend) {
    auto unit = make<KnobCountingFX>();
    EXPECT_EQ(unit->wetDryValue(), 1.0f);
    EXPECT_EQ(unit->parameterValue(), 0.0f);
    EXPECT_FALSE(unit->enabled());
    unit->setParameterValue(0.3f);
    unit->setParameterValue(INFINITY);
    EXPECT_EQ(unit->parameterValue(), 0.3f);
    unit->setWetDryValue(std::nanf(""));
    EXPECT_EQ(unit->wetDryValue(), 1.0f);
    unit->sent = 0;
    unit->setBpmValue(120.0f);
    EXPECT_EQ(unit->sent, 1);
    EXPECT_EQ(unit->parameterValue(), 0.3f);

    // The base leaves the buffer as it is and returns 0.
    QOAbstractFX base;
    std::vector<float> before = left;
    AudioBufferList list;
    list.numberBuffers = 1;
    list.buffers[0] = {1, 512, left.data()};
    EXPECT_EQ(base.processBuffer(&list, 128, nullptr, nullptr, nullptr), 0);
    EXPECT_EQ(left, before);
}

TEST_F(QOFXContainerTest, PassesBitForBitAtRest) {
    container->setEQ(make<QO3BandEQ>());
    container->setFilter(make<QOFilter>());
    container->setFxType(QOFXContainer::kFx1, Value("SVTempoGate"));  // off
    std::uint32_t seed = 11;
    for (float& v : left) v = static_cast<float>(((seed = seed * 1664525u + 1013904223u) >> 8) / 16777216.0 - 0.5);
    right = left;
    const std::vector<float> in = left;
    for (int block = 0; block < 3; ++block) {
        left = right = in;
        renderBlock();
        EXPECT_EQ(std::memcmp(left.data(), in.data(), 128 * sizeof(float)), 0) << block;
    }
    expectRenderClean();
}

}  // namespace
}  // namespace test
}  // namespace mixlo
