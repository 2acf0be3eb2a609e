// SPDX-License-Identifier: GPL-3.0-or-later
// Sampler pads played through the "sampler." actions, heard.
#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Model/SamplePlayer.h"
#include "Classes/Model/Sampler.h"
#include "platform/audio/RenderThread.h"
#include "tests/Classes/Sampler/SamplerEngine.h"
#include "tests/support/SignalMeasure.h"

namespace mixlo::test {
namespace {

constexpr double kBurstSeconds = 0.5;

// A fresh action model, made as a controller's would be, whose sampler facade
// attaches the sampler to the engine with no screen.
class RenderedPads : public SamplerEngine {
protected:
    void SetUp() override {
        SamplerEngine::SetUp();
        RenderThread::resetCounters();
    }
    void TearDown() override {
        EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
        actions = nullptr;
        SamplerEngine::TearDown();
    }
    void makeActions() {
        actions = QOMidiModel::makeMidiModel(Value());
        ASSERT_NE(actions->valueForKey("sampler").object(), nullptr);
        render(0.05);
    }
    void write(std::string_view keyPath, double v) { actions->setValueForKeyPath(Value(v), keyPath); }
    std::size_t mark() const { return out[0].size(); }
    static std::size_t frameAt(double seconds) { return static_cast<std::size_t>(framesFromSeconds(seconds)); }
    double level(std::size_t first, std::size_t last) const { return rms(out[0], first, last); }

    Ref<QOMidiModel> actions;
};

TEST_F(RenderedPads, MakingTheFacadeAttachesTheSamplerAndAPressPlaysThePadInTheNextSlice) {
    EXPECT_FALSE(controller->samplerContainer() && controller->samplerContainer()->samplerConnected());
    makeActions();
    ASSERT_TRUE(controller->samplerContainer() && controller->samplerContainer()->samplerConnected());
    loadPad(1, burst(documents("burst.wav"), 1000.0, kBurstSeconds, 0.5f));
    render(0.1);
    const std::size_t first = mark();
    write("sampler.player1.playing", 127);
    write("sampler.player1.playing", 0);
    render(0.2);
    EXPECT_EQ(peak(out[0], first - kSlice, first), 0.0f);
    EXPECT_GT(peak(out[0], first, first + kSlice), 0.01f);
    // A second press starts the burst again from its beginning.
    const std::size_t second = mark();
    write("sampler.player1.playing", 127);
    write("sampler.player1.playing", 0);
    render(0.2);
    const std::size_t settled = 512;
    for (std::size_t i = settled; i < 4096; ++i) ASSERT_NEAR(out[0][second + i], out[0][first + i], 1e-5f) << i;
    render(0.4);
    EXPECT_EQ(peak(out[0], mark() - frameAt(0.05), mark()), 0.0f) << "the burst has ended";
}

TEST_F(RenderedPads, HoldPlaysWhileHeldAndToggleSwitchesOnAndOff) {
    makeActions();
    loadPad(1, burst(documents("burst.wav"), 1000.0, kBurstSeconds, 0.5f));
    render(0.1);
    // Held for 0.3 s: heard that long, then silent and rewound.
    const std::size_t held = mark();
    write("sampler.player1.playingHold", 127);
    render(0.3);
    const std::size_t released = mark();
    write("sampler.player1.playingHold", 0);
    render(0.2);
    EXPECT_GT(peak(out[0], released - kSlice, released), 0.01f);
    EXPECT_EQ(peak(out[0], released + kSlice, mark()), 0.0f);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_EQ(pad(1).currentAudioTime(), 0.0f);
    EXPECT_GT(peak(out[0], held, held + kSlice), 0.01f);

    write("sampler.player1.playingToggle", 127);
    write("sampler.player1.playingToggle", 0);
    std::size_t at = mark();
    render(0.1);
    EXPECT_TRUE(pad(1).playing());
    EXPECT_GT(peak(out[0], at, at + kSlice), 0.01f);
    write("sampler.player1.playingToggle", 127);
    write("sampler.player1.playingToggle", 0);
    render(0.1);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_EQ(peak(out[0], mark() - frameAt(0.05), mark()), 0.0f);
}

TEST_F(RenderedPads, LoopingRepeatsTheBurstUntilPressedAgain) {
    makeActions();
    loadPad(1, burst(documents("burst.wav"), 1000.0, kBurstSeconds, 0.5f));
    render(0.1);
    write("sampler.player1.looping", 127);
    const std::size_t at = mark();
    render(3.0 * kBurstSeconds);
    EXPECT_TRUE(pad(1).playing());
    EXPECT_GT(level(at + frameAt(2.0 * kBurstSeconds + 0.1), at + frameAt(2.0 * kBurstSeconds + 0.2)), 0.1)
        << "heard again after the burst's end";
    write("sampler.player1.looping", 127);
    render(0.2);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_EQ(peak(out[0], mark() - frameAt(0.1), mark()), 0.0f);
}

TEST_F(RenderedPads, TheSecondDecksFirstPadFollowsTheProfilesPadsPerDeck) {
    struct Case {
        DeviceProfile profile;
        int pad;
    } cases[] = {{DeviceProfile::tablet(), 7}, {DeviceProfile::phone(), 5}};
    for (const Case& c : cases) {
        SCOPED_TRACE(c.pad);
        DeviceProfile::setCurrent(c.profile);
        makeActions();
        loadPad(c.pad, burst(documents("pad.wav"), 1000.0, kBurstSeconds, 0.5f));
        render(0.1);
        const std::size_t at = mark();
        write("sampler.turntable2.player1.playing", 127);
        render(0.1);
        EXPECT_TRUE(pad(c.pad).playing());
        EXPECT_GT(peak(out[0], at, at + kSlice), 0.01f);
        render(kBurstSeconds);
        pad(c.pad).setFileURL(Value());
    }
}

TEST_F(RenderedPads, HalfTheSamplerVolumeLowersThePadsBySixDecibels) {
    makeActions();
    loadPad(1, burst(documents("long.wav"), 1000.0, 3.0, 0.5f));
    render(0.1);
    write("sampler.player1.playing", 127);
    render(1.0);
    const double before = level(mark() - frameAt(0.5), mark());
    write("sampler.volume", 63.5);
    render(0.6);
    EXPECT_NEAR(decibels(level(mark() - frameAt(0.5), mark()) / before), -6.02, 0.05);
}

}  // namespace
}  // namespace mixlo::test
