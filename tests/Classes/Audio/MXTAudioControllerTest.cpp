// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <filesystem>
#include <fstream>
#include <thread>

#include "Classes/Audio/MXTAudioController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "platform/audio/AudioSession.h"
#include "platform/audio/OfflineRenderer.h"
#include "platform/audio/RenderThread.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/support/EngineTestRig.h"
#include "tests/support/SignalMeasure.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo {
namespace {

namespace fs = std::filesystem;

// The whole engine on a device that never pulls: after set-up the graph is
// stopped and the test renders it offline, four channels as the device has.
class Engine : public testing::Test {
protected:
    void SetUp() override {
        test::resetModel();
        RunLoop::main().setClock(clock);
    }
    void TearDown() override {
        controller = nullptr;
        RunLoop::main().setClock(std::make_shared<SystemClock>());
    }
    void build(std::uint32_t channels = 4) {
        controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(channels));
        controller->awakeFromNib();
        ASSERT_TRUE(controller->stopGraph());
        renderer = std::make_unique<OfflineRenderer>(*controller->graph(), channels);
        ASSERT_TRUE(renderer->prepare());
    }
    // Loads a file onto a deck through the model and waits for the engine to report it.
    void load(int deck, const std::string& path) {
        Ref<Turntable> turntable = model.turntableNumber(deck);
        turntable->song()->setLoadingSuccess(false);
        turntable->song()->setURL(Value(Url::fileURL(path)));
        ASSERT_TRUE(RunLoop::main().runUntil([&] { return turntable->song()->loadingSuccess(); }, 10.0));
    }
    std::vector<std::vector<float>> render(double seconds) {
        const auto frames = framesFromSeconds(seconds);
        waitForFeeders(frames);
        return renderer->renderToMemory(static_cast<std::uint64_t>(frames));
    }
    // An unpaced offline render outruns a feeder still filling its ring, which
    // a real-time render never does: each loaded deck first holds what the
    // render will read (or gives up waiting after five seconds).
    void waitForFeeders(std::int64_t frames) {
        for (const Ref<QOAudioTurntable>& deck : {controller->turntable1(), controller->turntable2()}) {
            QOAudioFilePlayer& player = *deck->player();
            if (!player.fileLoaded()) continue;
            const auto left = framesFromSeconds(player.durationInSeconds()) - player.renderPosition();
            const std::int64_t wanted = std::min(frames, std::max<std::int64_t>(left - 8, 0));
            const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(5);
            while (player.numFramesReady() < wanted && std::chrono::steady_clock::now() < deadline) {
                player.wakeupReadThreadAndBlock(false);
                std::this_thread::sleep_for(std::chrono::milliseconds(1));
            }
        }
    }
    static std::vector<float> tail(const std::vector<float>& samples, std::size_t from) {
        return std::vector<float>(samples.begin() + static_cast<std::ptrdiff_t>(from), samples.end());
    }

    test::EngineTestHome home;
    MXModel& model = MXModel::sharedMXModel();
    std::shared_ptr<ManualClock> clock = std::make_shared<ManualClock>();
    Ref<MXTAudioController> controller;
    std::unique_ptr<OfflineRenderer> renderer;
};

TEST_F(Engine, SetUpFinishesTheEngineBeforeTellingTheModel) {
    UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
    model.mixer()->setMasterCrossfade(0.3f);
    model.setAudioSetupInitialized(false);
    struct Seen {
        bool running = false, decks = false, timeSource = false, mixerBound = false, limiterBound = false,
             preCueing = false;
    } seen;
    auto watch = model.observe("audioSetupInitialized", ObservingNew, [&](const Change& change) {
        if (!change.newValue.boolValue()) return;
        seen.running = controller->isGraphRunning();
        seen.decks = controller->turntable1() && controller->turntable2() &&
                     controller->turntableForModelTurntable(*model.turntable2()) == controller->turntable2();
        // The model decks ask the controller for their time: the player's start, 0.
        controller->turntable1()->player()->setStartFrameInSeconds(0.0f);
        seen.timeSource = model.turntable1()->currentAudioTime() == 0.0f;
        seen.mixerBound = controller->mixer()->masterCrossfade() == 0.3f;
        seen.limiterBound = controller->limiter() && !controller->limiter()->enabled();
        seen.preCueing = model.mixer()->preCueingPossible();
    });
    controller = make<MXTAudioController>(nullptr, make<test::StubAudioDevice>(4));
    controller->awakeFromNib();
    EXPECT_TRUE(seen.running);
    EXPECT_TRUE(seen.decks);
    EXPECT_TRUE(seen.timeSource);
    EXPECT_TRUE(seen.mixerBound);
    EXPECT_TRUE(seen.limiterBound);
    EXPECT_TRUE(seen.preCueing);
    EXPECT_TRUE(model.audioSetupInitialized());
    // A model value set after the set-up still reaches the engine.
    UserDefaults::standard().setObject(Value(true), "QOLimiterEnabled");
    EXPECT_TRUE(controller->limiter()->enabled());
}

// The shared controller outlives a launch; a later launch in the same process
// wakes it again and must find the engine it built, still as it was left.
TEST_F(Engine, ASecondWakeUpKeepsTheEngineItBuilt) {
    build();
    const Ref<QOLimiter> limiter = controller->limiter();
    const Ref<MatrixMixerUnit> mainMixer = controller->mainMixerUnit();
    const Ref<QOAudioTurntable> deck = controller->turntable1();
    controller->awakeFromNib();
    EXPECT_EQ(controller->limiter(), limiter);
    EXPECT_EQ(controller->mainMixerUnit(), mainMixer);
    EXPECT_EQ(controller->turntable1(), deck);
    EXPECT_FALSE(controller->isGraphRunning());
}

TEST_F(Engine, AToneFilePlaysAtItsPitchThroughTheWholeGraph) {
    const std::string path = (home.dir() / "tone.wav").string();
    test::writeSineFile(path, {}, 1000.0, 3.0, 0.5f);
    build();
    load(1, path);
    model.mixer()->setMasterCrossfade(0.0f);
    model.turntable1()->setIsPlaying(true);
    RenderThread::resetCounters();
    auto out = render(1.0);
    // The whole graph renders without allocating or waiting for a lock.
    EXPECT_EQ(RenderThread::counters(), RenderThread::Counters{});
    const auto settled = tail(out[0], 4410);
    EXPECT_NEAR(test::zeroCrossingFrequency(settled), 1000.0, 0.5);
    EXPECT_GT(test::peak(settled), 0.3f);
    EXPECT_NEAR(test::zeroCrossingFrequency(tail(out[1], 4410)), 1000.0, 0.5);
    // The heard position reaches the model deck and, by the timer, its song.
    EXPECT_NEAR(model.turntable1()->currentAudioTime(), 1.0f, 0.03f);
    RunLoop::main().advance(0.1);
    EXPECT_NEAR(model.turntable1()->song()->currentTime(), 1.0f, 0.03f);

    // Levels and beat slices flow back from the engine.
    controller->updateMeteringInModel();
    EXPECT_NEAR(model.turntable1()->leftMeter(), 0.5f, 0.02f);
    EXPECT_FLOAT_EQ(model.turntable2()->leftMeter(), 0.0f);
    EXPECT_GT(model.mixer()->masterLeftMeter(), 0.3f);
    Array beats;
    for (int i = 0; i < 8; ++i) beats.push_back(Value(0.25 * i));
    model.turntable1()->song()->setBeats(Value(beats));
    model.turntable1()->song()->setFirstDownBeatIndex(0);
    model.turntable1()->song()->setTimeSignatureIndex(4);
    controller->updateSliceInModel();  // about 1.0 s: beat 4, the first of the second bar
    EXPECT_EQ(model.turntable1()->slicer4ActiveSlice(), 1);
    EXPECT_EQ(model.turntable1()->slicer8ActiveSlice(), 5);

    // The model stops the deck: silence follows.
    model.turntable1()->setIsPlaying(false);
    EXPECT_LT(test::peak(render(0.2)[0], 2048), 1e-6f);
}

TEST_F(Engine, MixerAndLimiterFollowTheModelAndTheDefaults) {
    build();
    MXMainMixer& mixer = *controller->mixer();
    struct Binding {
        const char* modelKeyPath;
        Value value;
        std::function<Value()> engine;
    };
    const std::vector<Binding> bindings = {
        {"mixer.masterCrossfade", Value(0.25f), [&] { return Value(mixer.masterCrossfade()); }},
        {"mixer.masterCrossfadeStyle", Value(3), [&] { return Value(mixer.masterCrossfadeStyle()); }},
        {"mixer.masterVolume", Value(0.5f), [&] { return Value(mixer.mainOutVolume()); }},
        {"mixer.preCueVolume", Value(0.7f), [&] { return Value(mixer.preCueVolume()); }},
        {"mixer.preCueMix", Value(0.25f), [&] { return Value(mixer.preCueMix()); }},
        {"mixer.isPrecueing2", Value(true), [&] { return Value(mixer.isPrecueing(1)); }},
        {"mixer.volumeEffectChannel2.currentValue", Value(0.8f), [&] { return Value(mixer.turntableInputVolume(1)); }},
        {"turntable1.effects.gain.currentValue", Value(6.0f), [&] { return Value(mixer.turntableGain(0)); }},
        {"turntable2.effects.pan.currentValue", Value(-0.5f), [&] { return Value(mixer.turntablePan(1)); }},
        {"mixer.crossfadeAssignment1", Value(0), [&] { return Value(mixer.turntableCrossfadeAssignment(0)); }},
    };
    for (const Binding& b : bindings) {
        model.setValueForKeyPath(b.value, b.modelKeyPath);
        EXPECT_EQ(b.engine(), b.value) << b.modelKeyPath;
    }
    // Split output belongs to two-channel outputs; the limiter follows its own default.
    UserDefaults::standard().setObject(Value(false), "QOLimiterEnabled");
    EXPECT_FALSE(controller->limiter()->enabled());
    UserDefaults::standard().setObject(Value(true), "MXTSplitOutput");
    EXPECT_TRUE(mixer.splitOutputMode());
    EXPECT_TRUE(controller->limiter()->useSplitOutput());
}

TEST_F(Engine, TheOutputsChannelCountDecidesCuePairLimiterAndSplitOutput) {
    struct Case {
        std::uint32_t channels;
        bool systemVolume, limiterBothPairs, preCueing, splitKept;
    };
    for (Case c : {Case{4, false, true, true, false}, Case{2, true, false, true, true}}) {
        UserDefaults::standard().setObject(Value(true), "MXTSplitOutput");
        build(c.channels);
        EXPECT_EQ(controller->mixer()->useSystemVolume(), c.systemVolume) << c.channels;
        EXPECT_EQ(controller->limiter()->multiChannelOutput(), c.limiterBothPairs) << c.channels;
        EXPECT_EQ(UserDefaults::standard().boolForKey("MXTSplitOutput"), c.splitKept) << c.channels;
        EXPECT_EQ(model.mixer()->preCueingPossible(), c.preCueing) << c.channels;
        EXPECT_EQ(controller->mixer()->isPreCueingPossible(), c.preCueing) << c.channels;
        EXPECT_EQ(controller->hasMultiChannelOutput(), c.channels > 2);
    }
    // Two channels without split output: no headphone output.
    UserDefaults::standard().setObject(Value(false), "MXTSplitOutput");
    EXPECT_FALSE(model.mixer()->preCueingPossible());
    EXPECT_FALSE(controller->mixer()->isPreCueingPossible());
}

TEST_F(Engine, ARouteChangeReappliesTheChannelRules) {
    build(4);
    ASSERT_TRUE(model.mixer()->preCueingPossible());
    AudioSession::sharedInstance().setDevice(make<test::StubAudioDevice>(2));
    RunLoop::main().runOnce();  // the change is announced on the main thread
    EXPECT_EQ(controller->device()->outputChannelCount(), 2u);
    EXPECT_TRUE(controller->mixer()->useSystemVolume());
    EXPECT_FALSE(controller->limiter()->multiChannelOutput());
    EXPECT_FALSE(model.mixer()->preCueingPossible());
}

TEST_F(Engine, AStalledGraphIsReportedUnderTheApplicationsName) {
    build();
    std::vector<Object*> senders;
    auto observer = NotificationCenter::defaultCenter().addObserver(
        kMXGraphUnknownUpdateError, nullptr, [&](const Notification& n) { senders.push_back(n.object); });
    // Another graph's failure is not the engine's.
    auto other = make<MXGraph>();
    NotificationCenter::defaultCenter().post(MXGraph::kUpdateTimedOutNotification, other.get());
    EXPECT_TRUE(senders.empty());
    NotificationCenter::defaultCenter().post(MXGraph::kUpdateTimedOutNotification, controller->graph().get());
    EXPECT_EQ(senders, std::vector<Object*>{controller->graph().get()});
}

TEST_F(Engine, TheSessionPrefersTheDeviceTheUserDefaultNames) {
    UserDefaults::standard().setObject(Value(std::string("null")), "MXAudioDevice");
    build();
    EXPECT_EQ(AudioSession::sharedInstance().preferredDevice(), "null");
    UserDefaults::standard().removeObject("MXAudioDevice");
    AudioSession::sharedInstance().setPreferredDevice("");
}

TEST_F(Engine, TheRecordPlayerIsMadeOnceOnTheMainMixersFifthInput) {
    build();
    EXPECT_FALSE(controller->isAnythingPlaying());
    Ref<QOAudioFilePlayer> player = controller->recPlayer();
    ASSERT_TRUE(player);
    EXPECT_EQ(controller->recPlayer(), player);
    EXPECT_EQ(player->audioUnit().get(), controller->mainMixerUnit().get());
    EXPECT_EQ(player->inputElement(), 4u);
    EXPECT_EQ(player->bufferLength(), QOAudioFilePlayer::kRecPlayerBufferFrames);
    EXPECT_TRUE(player->isForwardOnly());
    const std::string path = (home.dir() / "recording.wav").string();
    test::writeSineFile(path, {}, 440.0, 1.0, 0.5f);
    player->setURL(Value(Url::fileURL(path)));
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return player->fileLoaded(); }, 10.0));
    player->setPlaying(true);  // a playing recording counts whatever the crossfader says
    EXPECT_TRUE(controller->isAnythingPlaying());
    player->setPlaying(false);
}

TEST_F(Engine, RecordingThroughTheModelListsTheFile) {
    const std::string path = (home.dir() / "tone.wav").string();
    test::writeSineFile(path, {}, 440.0, 3.0, 0.5f);
    UserDefaults::standard().setObject(Value(5), "MXRecordingFileType");
    build();
    load(1, path);
    model.turntable1()->setIsPlaying(true);
    Recorder& recorder = *model.recorder();
    recorder.setIsRecording(true);
    ASSERT_TRUE(controller->isRecording());
    const std::string file = recorder.destinationPath();
    EXPECT_EQ(fs::path(file).extension(), ".wav");
    EXPECT_EQ(fs::path(file).parent_path(), fs::path(QORecordingLibrary::documentsFolder()));
    render(1.0);
    RunLoop::main().advance(2.0);  // the recording time ticks once a second
    EXPECT_FLOAT_EQ(recorder.currentRecordingTime(), 2.0f);

    recorder.setIsRecording(true);  // asked again: still the one recording
    EXPECT_EQ(recorder.destinationPath(), file);
    recorder.setIsRecording(false);
    EXPECT_FALSE(controller->isRecording());
    EXPECT_FLOAT_EQ(recorder.currentRecordingTime(), 0.0f);
    // The file is completed in the background and listed once complete.
    EXPECT_TRUE(recorder.isProcessing());
    ASSERT_TRUE(RunLoop::main().runUntil([&] { return !recorder.isProcessing(); }, 30.0));
    Value list = PropertyList::readFile(QORecordingLibrary::recordingsPlistPath());
    ASSERT_FALSE(list.arrayValue().empty());
    EXPECT_EQ(list.arrayValue()[0], Value(fs::path(file).filename().string()));
    EXPECT_GT(fs::file_size(file), static_cast<std::uintmax_t>(framesFromSeconds(1)) * 4u);
}

TEST_F(Engine, AFailedRecordingStartLeavesTheModelNotRecording) {
    build();
    // The documents folder is a file: no recording can be created in it.
    const fs::path documents = home.dir() / "Documents";
    fs::remove_all(documents);
    std::ofstream(documents) << "x";
    std::vector<std::string> logged;
    LogSink previous = setLogSink([&](const std::string& line) { logged.push_back(line); });
    model.recorder()->setIsRecording(true);
    setLogSink(previous);
    EXPECT_FALSE(model.recorder()->isRecording());
    EXPECT_FALSE(controller->isRecording());
    EXPECT_FALSE(logged.empty());

    // An unknown file type is refused the same way.
    fs::remove(documents);
    UserDefaults::standard().setObject(Value(9), "MXRecordingFileType");
    model.recorder()->setIsRecording(true);
    EXPECT_FALSE(model.recorder()->isRecording());
    EXPECT_FALSE(controller->isRecording());
}

}  // namespace
}  // namespace mixlo
