// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <atomic>
#include <filesystem>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Sampler/QOCAAudioSampler.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"
#include "tests/Classes/Sampler/SamplerEngine.h"
#include "tests/support/LogCapture.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

constexpr float kMinus6dB = 0.501187f;
constexpr std::size_t kSliceFrames = 128;

// Counts the renders of a unit (its notification runs before and after each).
struct PullCounter {
    explicit PullCounter(const Ref<AudioUnit>& unit) : unit_(unit) { unit_->addRenderNotify(&notify, this); }
    ~PullCounter() { unit_->removeRenderNotify(&notify, this); }
    static AudioStatus notify(void* context, std::uint32_t*, const AudioTimeStamp*, std::uint32_t, std::uint32_t,
                              AudioBufferList*) {
        static_cast<PullCounter*>(context)->count.fetch_add(1, std::memory_order_relaxed);
        return kAudioNoErr;
    }
    Ref<AudioUnit> unit_;
    std::atomic<std::uint64_t> count{0};
};

class SamplerEngineTest : public test::SamplerEngine {
protected:
    // Amplitude of a tone over the last tenth of a second rendered, in dB relative to full scale.
    double levelOf(int channel, double frequency) const {
        const std::vector<float>& s = out[static_cast<std::size_t>(channel)];
        const std::vector<float> window(s.end() - 4410, s.end());
        return test::decibels(test::toneAmplitude(window, frequency));
    }
    void post(const char* name) { NotificationCenter::defaultCenter().post(name); }
    bool attached(int deck) { return controller->samplerContainer()->samplerNumber(deck)->samplerConnected(); }
};

TEST_F(SamplerEngineTest, PadsEnterTheMainMixOnTheirOwnBusUntouchedByFadersAndCrossfader) {
    loadPad(1, burst(documents("a.wav"), 1000.0, 5.0, kMinus6dB));
    loadPad(7, burst(documents("b.wav"), 2000.0, 5.0, kMinus6dB));
    ASSERT_EQ(pad(1).loadingStatus(), 2);
    for (int deck = 1; deck <= 2; ++deck)
        model.setValueForKeyPath(Value(0.0f), format("mixer.volumeEffectChannel%d.currentValue", deck));

    // External mixing: each deck's sampler has a channel pair of its own.
    controller->mixer()->setMode(1);
    press(1);
    press(7);
    render(0.2);
    for (int channel : {0, 1}) {
        EXPECT_NEAR(levelOf(channel, 1000.0), -6.0, 0.05);
        EXPECT_LT(levelOf(channel, 2000.0), -90.0);
        EXPECT_LT(levelOf(channel + 2, 1000.0), -90.0);
        EXPECT_NEAR(levelOf(channel + 2, 2000.0), -6.0, 0.05);
    }
    sampler().setPlaying(false);

    // Internal mixing, one pad at a time (together they would reach the limiter).
    controller->mixer()->setMode(0);
    for (int n : {1, 7}) {
        const double frequency = n == 1 ? 1000.0 : 2000.0;
        press(n);
        for (float crossfade : {0.0f, 1.0f}) {
            SCOPED_TRACE(testing::Message() << "pad " << n << ", crossfader " << crossfade);
            model.mixer()->setMasterCrossfade(crossfade);
            render(0.2);
            EXPECT_NEAR(levelOf(0, frequency), -6.0, 0.05);
            EXPECT_NEAR(levelOf(1, frequency), -6.0, 0.05);
        }
        // The meter shows the sampler bus of the playing pad's deck only.
        EXPECT_GT(controller->mainMixerUnit()->inputLevel(n == 1 ? 2 : 3, 0), 0.45f);
        EXPECT_EQ(controller->mainMixerUnit()->inputLevel(n == 1 ? 3 : 2, 0), 0.0f);
        sampler().setPlaying(false);
    }
}

TEST_F(SamplerEngineTest, SamplerAndPadVolumesMultiply) {
    loadPad(1, burst(documents("a.wav"), 1000.0, 5.0, kMinus6dB));
    press(1);
    struct Case {
        float sampler, pad;
        double dB;
    };
    for (const Case& c : {Case{0.5f, 1.0f, -6.02}, Case{1.0f, 0.25f, -12.04}, Case{0.5f, 0.25f, -18.06}}) {
        SCOPED_TRACE(testing::Message() << c.sampler << " x " << c.pad);
        sampler().setVolume(c.sampler);
        pad(1).setVolume(c.pad);
        render(0.15);
        EXPECT_NEAR(levelOf(0, 1000.0), -6.0206 + c.dB, 0.05);
    }
}

TEST_F(SamplerEngineTest, APressIsHeardFromTheNextSliceExactlyAsTheFileHolds) {
    const std::string path = burst(documents("a.wav"), 1000.0, 0.1, kMinus6dB);
    const std::vector<float> file = test::readAudioFile(path)[0];
    loadPad(1, path);
    sampler().setVolume(0.5f);
    pad(1).setVolume(0.5f);
    render(0.05);  // the volume ramps are over

    std::vector<std::size_t> starts;
    const auto pressAt = [&](double at) {
        return [&, at](double t) {
            if (std::fabs(t - at) < 0.5 / kRate * kSlice) {
                starts.push_back(out.empty() ? 0 : out[0].size());
                press(1);
            }
        };
    };
    render(0.06, pressAt(0.05 + 2 * kSlice / kRate));
    // Pressed again while it plays: it starts over from the next slice.
    render(0.2, pressAt(0.11 + 3 * kSlice / kRate));
    ASSERT_EQ(starts.size(), 2u);
    for (std::size_t i = 0; i < starts[0]; ++i) ASSERT_EQ(out[0][i], 0.0f) << "before the press, frame " << i;
    for (std::size_t start : starts) {
        const std::size_t length = start == starts[0] ? starts[1] - start : file.size();
        float worst = 0.0f;
        for (std::size_t i = 0; i < length; ++i)
            worst = std::max(worst, std::fabs(out[0][start + i] - 0.25f * file[i]));
        EXPECT_LT(worst, 1e-6f) << "from frame " << start;
    }
    // The end of the file stops and rewinds the pad in the model.
    EXPECT_FALSE(pad(1).playing());
    EXPECT_EQ(pad(1).startPosition(), 0.0f);
    EXPECT_EQ(out[0].back(), 0.0f);
}

// A looping pad plays its file over and over from the slice after the press,
// each repeat where it belongs. A file the pad's ring holds whole repeats
// sample-exactly; a longer one starts over through the feeder, silent for
// the rest of the slice that reached the end, and keeps its length. Switched
// off and stopped, the pad is silent.
TEST_F(SamplerEngineTest, ALoopingPadRepeatsItsFileInPhaseUntilSwitchedOff) {
    for (const double seconds : {0.2, 0.5}) {
        SCOPED_TRACE(std::to_string(seconds) + " s");
        const std::string path = documents("loop.wav");
        const auto frames = static_cast<std::size_t>(framesFromSeconds(seconds));
        // A ramp that never repeats within the file and never reaches 0.
        writeFile(path, seconds, [&](std::int64_t i, float* frame) {
            frame[0] = frame[1] = 0.5f * static_cast<float>(i + 1) / static_cast<float>(frames);
        });
        const std::vector<float> file = test::readAudioFile(path)[0];
        ASSERT_EQ(file.size(), frames);
        const bool heldWhole = frames <=
                               QOAudioFilePlayer::kPlaybackOnlyBufferFrames - 3 * QOAudioFilePlayer::kMaxWriteFrames;
        loadPad(1, path);
        render(0.05);
        const std::size_t start = out[0].size();
        pad(1).setLooping(true);
        press(1);
        render(3.5 * seconds);
        EXPECT_TRUE(pad(1).playing());
        std::size_t wrong = 0, silent = 0;
        for (std::size_t i = start; i < out[0].size(); ++i) {
            if (out[0][i] == 0.0f && !heldWhole)
                ++silent;
            else if (std::fabs(out[0][i] - file[(i - start) % frames]) > 1e-6f)
                ++wrong;
        }
        EXPECT_EQ(wrong, 0u);
        EXPECT_LT(silent, 3 * kSliceFrames) << "three wraps, each silent for less than a slice";

        pad(1).setLooping(false);
        pad(1).setPlaying(false);
        pad(1).setStartPosition(0.0f);
        render(0.05);
        EXPECT_FALSE(pad(1).playing());
        for (std::size_t i = out[0].size() - kSliceFrames; i < out[0].size(); ++i) ASSERT_EQ(out[0][i], 0.0f);
        pad(1).setFileURL(Value());
    }
}

TEST_F(SamplerEngineTest, APressDuringLoadingPlaysOnceLoadedAndAFailedLoadStaysSilent) {
    const std::string path = burst(documents("a.wav"), 1000.0, 0.1, kMinus6dB);
    const std::vector<float> file = test::readAudioFile(path)[0];
    render(0.01);  // past the output's fade-in from silence at the first slice
    const std::size_t start = out[0].size();
    pad(1).setFilePath(Value(path));
    press(1);
    EXPECT_FALSE(pad(1).playing());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return pad(1).loadingStatus() == 2; }, 10.0));
    EXPECT_TRUE(pad(1).playing());
    EXPECT_NEAR(pad(1).duration(), 0.1f, 1e-4f);
    render(0.05);
    float worst = 0.0f;
    for (std::size_t i = start; i < out[0].size(); ++i) worst = std::max(worst, std::fabs(out[0][i] - file[i - start]));
    EXPECT_LT(worst, 1e-6f);
    sampler().setPlaying(false);

    // A truncated file: the header promises audio that is not there.
    const std::string truncated = documents("truncated.wav");
    fs::copy_file(path, truncated);
    fs::resize_file(truncated, 30);
    loadPad(2, truncated);
    EXPECT_EQ(pad(2).loadingStatus(), 1);
    press(2);
    EXPECT_FALSE(pad(2).playing());
    out.clear();
    render(0.1);
    EXPECT_EQ(test::peak(out[0]), 0.0f);
}

TEST_F(SamplerEngineTest, TheSamplerJoinsTheGraphOnDemandAndLeavesWithItsPanel) {
    const std::string shortFile = burst(documents("short.wav"), 1000.0, 0.1, kMinus6dB);
    const std::string longFile = burst(documents("long.wav"), 1000.0, 0.3, kMinus6dB);
    UserDefaults::standard().setObject(Value(shortFile), sampleNameForPlayerKey(1));
    UserDefaults::standard().setObject(Value(longFile), sampleNameForPlayerKey(2));
    UserDefaults::standard().setObject(Value(longFile), sampleNameForPlayerKey(7));
    PullCounter deck1(controller->samplerMixerUnit(1)), deck2(controller->samplerMixerUnit(2));

    render(0.05);
    EXPECT_EQ(deck1.count + deck2.count, 0u) << "an unused sampler is never pulled";
    EXPECT_FALSE(pad(1).fileURL().isNilOrNull() == false);

    // The first sampler key attaches both decks and restores the pads once.
    sampler().setVolume(0.9f);
    EXPECT_TRUE(attached(1) && attached(2));
    ASSERT_TRUE(
        RunLoop::main().runUntil([&] { return pad(7).loadingStatus() == 2 && pad(1).loadingStatus() == 2; }, 10.0));
    EXPECT_EQ(pad(2).filePath().stringValue(), longFile);
    render(0.05);
    EXPECT_GT(deck1.count.load(), 0u);
    EXPECT_GT(deck2.count.load(), 0u);
    UserDefaults::standard().setObject(Value(longFile), sampleNameForPlayerKey(1));
    post(kQOSamplerWillAppear);
    controller->sampler()->addSampler();
    EXPECT_EQ(pad(1).filePath().stringValue(), shortFile) << "restored once per run";
    EXPECT_EQ(pad(1).loadingStatus(), 2);

    // Closed with nothing playing: both leave at once.
    post(kQOSamplerWillDisappear);
    EXPECT_FALSE(attached(1) || attached(2));
    const std::uint64_t pulled = deck1.count + deck2.count;
    render(0.05);
    EXPECT_EQ(deck1.count + deck2.count, pulled);

    // Closed while a deck-1 pad plays: deck 1 leaves when it ends, deck 2 stays.
    post(kQOSamplerWillAppear);
    press(1);
    post(kQOSamplerWillDisappear);
    EXPECT_TRUE(attached(1));
    render(0.15);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_FALSE(attached(1));
    EXPECT_TRUE(attached(2));

    // A second pad started meanwhile keeps the deck until a later end finds none playing.
    post(kQOSamplerWillAppear);
    press(1);
    press(2);
    post(kQOSamplerWillDisappear);
    render(0.15);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_TRUE(attached(1));
    render(0.25);
    EXPECT_FALSE(pad(2).playing());
    EXPECT_FALSE(attached(1));

    // Opening the panel again clears a pending detach.
    post(kQOSamplerWillAppear);
    press(1);
    post(kQOSamplerWillDisappear);
    post(kQOSamplerWillAppear);
    render(0.15);
    EXPECT_FALSE(pad(1).playing());
    EXPECT_TRUE(attached(1));
}

TEST_F(SamplerEngineTest, AttachingTwiceConnectsOnceAndDetachingStopsThePads) {
    loadPad(1, burst(documents("a.wav"), 1000.0, 5.0, kMinus6dB));
    PullCounter deck1(controller->samplerMixerUnit(1));
    controller->samplerContainer()->addSampler();
    render(0.1);
    const std::uint64_t perSlice = deck1.count / static_cast<std::uint64_t>(out[0].size() / kSliceFrames);
    EXPECT_EQ(perSlice, 2u) << "one pull per slice, with a notification before and after it";
    press(1);
    controller->samplerContainer()->removeSampler();
    EXPECT_FALSE(pad(1).playing()) << "no pad stays marked as playing once detached";
    EXPECT_FALSE(attached(1));
    controller->samplerContainer()->removeSampler();
    EXPECT_FALSE(attached(1));
}

TEST_F(SamplerEngineTest, AnythingPlayingCountsPadsAndRebuiltUnitsTakeThePlayers) {
    loadPad(1, burst(documents("a.wav"), 1000.0, 5.0, kMinus6dB));
    model.mixer()->setMasterCrossfade(0.0f);
    EXPECT_FALSE(controller->isAnythingPlaying());
    press(1);
    EXPECT_TRUE(controller->isAnythingPlaying());

    // A rebuilt graph: new sub-mixer for deck 1, which was attached, so it is attached again on it.
    const StreamFormat chain = QOAudioController::customRenderChainFormat();
    Ref<MultichannelMixerUnit> unit = make<MultichannelMixerUnit>(6);
    for (std::uint32_t bus = 0; bus < 6; ++bus) unit->setStreamFormat(AudioUnitScope::Input, bus, chain);
    unit->setStreamFormat(AudioUnitScope::Output, 0, chain);
    controller->graph()->addNode(unit);
    auto deck = dynamic_cast<QOCAAudioSampler*>(controller->samplerContainer()->turntable1().get());
    ASSERT_NE(deck, nullptr);
    deck->replaceSourceMixerAU(unit, controller->mainMixerUnit());
    ASSERT_TRUE(renderer->prepare());
    PullCounter oldUnit(controller->samplerMixerUnit(1)), newUnit(unit);
    render(0.15);
    EXPECT_TRUE(deck->samplerConnected());
    EXPECT_EQ(oldUnit.count.load(), 0u);
    EXPECT_GT(newUnit.count.load(), 0u);
    EXPECT_NEAR(levelOf(0, 1000.0), -6.0, 0.05);
    EXPECT_EQ(deck->players()[0]->audioUnit(), unit);
}

TEST_F(SamplerEngineTest, TwelvePadsAndAttachingRenderWithoutAllocatingOrLocking) {
    const std::string path = burst(documents("a.wav"), 440.0, 2.0, 0.05f);
    for (int n = 1; n <= 12; ++n) loadPad(n, path);
    for (int n = 1; n <= 12; ++n) press(n);
    render(0.05);
    RenderThread::resetCounters();
    render(0.3, [&](double t) {
        // Each deck leaves and joins while its pads play.
        const int slice = static_cast<int>(std::lround(t * kRate / kSlice));
        for (const Ref<QOAbstractAudioSampler>& deck : controller->samplerContainer()->audioSamplers()) {
            if (slice % 20 == 5) deck->removeSampler();
            if (slice % 20 == 10) deck->addSampler();
        }
    });
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    EXPECT_GT(test::peak(out[0]), 0.5f);
}

// A phone has four players per deck: pads 9 to 12 have no engine player.
class SamplerPhoneEngineTest : public SamplerEngineTest {
protected:
    void SetUp() override {
        DeviceProfile::setCurrent(DeviceProfile::phone());
        SamplerEngineTest::SetUp();
    }
};

TEST_F(SamplerPhoneEngineTest, TheBusTableStopsAtEightPads) {
    const Ref<QOAudioSamplerContainer>& container = controller->samplerContainer();
    for (std::uint64_t global = 0; global < 12; ++global) {
        SCOPED_TRACE(global);
        std::uint64_t bus = global;
        Ref<QOAbstractAudioSampler> deck = container->samplerForBus(&bus);
        if (global < 8) {
            ASSERT_NE(deck, nullptr);
            EXPECT_EQ(deck->turntableNumber(), global / 4 + 1);
            EXPECT_EQ(bus, global % 4);
        } else {
            EXPECT_EQ(deck, nullptr);
        }
    }
    EXPECT_EQ(container->samplerNumber(0), nullptr);
    EXPECT_EQ(container->samplerNumber(3), nullptr);

    test::LogCapture log;
    pad(9).setFilePath(Value(burst(documents("a.wav"), 1000.0, 1.0, kMinus6dB)));
    pad(9).setLoadingStatus(2);  // no engine player will ever answer for it
    press(9);
    container->setVolumeAtBus(0.5f, 8);
    render(0.05);
    EXPECT_EQ(test::peak(out[0]), 0.0f);
    ASSERT_FALSE(log.lines.empty());
    EXPECT_EQ(log.lines.front(), "Warning: accessing invalid sample player 8 in QOAudioSamplerContainer");
}

}  // namespace
}  // namespace mixlo

namespace mixlo {
namespace {

TEST_F(SamplerEngineTest, AFreshProfileStartsWithTheBuiltInPackOnEveryPad) {
    const Array paths = PropertyList::readFile(resourcesFolder() + "/Sampler Presets/1 Essentials.plist")
                            .dictionaryValue()
                            .get("paths")
                            .arrayValue();
    ASSERT_EQ(paths.size(), 12u);
    for (const Value& path : paths) {
        SCOPED_TRACE(path.stringValue());
        const std::vector<std::vector<float>> audio = test::readAudioFile(resourcesFolder() + "/" + path.stringValue());
        ASSERT_EQ(audio.size(), 2u);
        EXPECT_GT(audio[0].size(), 0u);
        EXPECT_LE(audio[0].size(), 66150u) << "at most 1.5 s";
        EXPECT_GT(test::peak(audio[0]), 0.03f);
    }

    // What the fixture stored goes: the registered defaults speak.
    for (int n = 1; n <= 12; ++n) UserDefaults::standard().removeObject(sampleNameForPlayerKey(n));
    sampler().setVolume(1.0f);
    ASSERT_TRUE(RunLoop::main().runUntil(
        [&] {
            for (int n = 1; n <= 12; ++n)
                if (pad(n).loadingStatus() == 0) return false;
            return true;
        },
        10.0));
    for (int n = 1; n <= 12; ++n) {
        EXPECT_EQ(pad(n).loadingStatus(), 2) << "pad " << n;
        EXPECT_EQ(pad(n).filePath(), paths[static_cast<std::size_t>(n - 1)]);
    }
}

}  // namespace
}  // namespace mixlo
