// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <optional>
#include <utility>

#include "ModelTestSupport.h"

using namespace mixlo;
using namespace mixlo::test;
using K = Value::Kind;

namespace {

// One model key path: its kind and default on a fresh model, a legal write
// (to the path itself, or to `via` for derived keys) with the value read
// back, and for ranged values an out-of-range write and where it ends up.
struct KeyPathCase {
    const char* path;
    K kind;
    Value initial;
    Value set;          // nil: the path is only read
    Value expect = {};  // nil: `set` itself
    const char* via = nullptr;
    Value outOfRange = {};
    Value kept = {};
    std::vector<std::pair<const char*, Value>> prepare = {};
};

const Url url = Url::fileURL("/music/a.mp3");

const std::vector<KeyPathCase> cases = {
    // Model
    {"automix", K::Bool, false, true},
    {"audioSetupInitialized", K::Bool, false, true},
    {"userInfo.MXModelBlockReset", K::Nil, Value(), true},
    {"isInSyncMode", K::Bool, false, true, true, "turntable2.syncMode"},
    {"view.mode", K::Int32, 1, 2, {}, nullptr, 5, 2},
    {"view.isVideoMode", K::Bool, false, 2, true, "view.mode"},
    {"view.visibleTurntableCount", K::Int32, 2, 1, {}, nullptr, 7, 2},
    {"view.state.waveformZoomFactor", K::Int32, 0, 2, {}, nullptr, 9, 3},
    {"view.state.canResetWaveformZoomFactor", K::Bool, false, 1, true, "view.state.waveformZoomFactor"},
    {"view.state.showTools", K::Bool, false, true},
    {"turntable3", K::Nil, Value(), Value()},
    {"turntable4", K::Nil, Value(), Value()},
    // Mixer
    {"mixer.masterCrossfade", K::Float, 0.5f, 0.25f, {}, nullptr, 1.5f, 1.0f},
    {"mixer.masterCrossfadeEffect.minValue", K::Float, 0.0f, Value()},
    {"mixer.masterCrossfadeEffect.maxValue", K::Float, 1.0f, Value()},
    {"mixer.masterCrossfadeEffect.cachedValue", K::Float, 0.0f, 0.3f},
    {"mixer.masterCrossfadeStyle", K::Int32, 1, 3},
    {"mixer.masterVolume", K::Float, 1.0f, 0.5f, {}, nullptr, 2.0f, 1.0f},
    {"mixer.masterVideoCrossfade", K::Float, 0.5f, 0.3f, {}, nullptr, -1.0f, 0.0f},
    {"mixer.preCueVolume", K::Float, 1.0f, 0.4f},
    {"mixer.preCueMix", K::Float, 0.0f, 0.7f, {}, nullptr, 3.0f, 1.0f},
    {"mixer.preCueCrossfade", K::Float, 0.5f, 0.2f, {}, nullptr, -2.0f, 0.0f},
    {"mixer.splitCueMode", K::Bool, false, true},
    {"mixer.preCueingPossible", K::Bool, false, true},
    {"mixer.isPrecueing1", K::Bool, false, true},
    {"mixer.isPrecueing4", K::Bool, false, true},
    {"mixer.crossfadeAssignment1", K::Int32, 1, 0},
    {"mixer.crossfadeAssignment2", K::Int32, 2, 1},
    {"mixer.crossfadeAssignment3", K::Int32, 1, 2},
    {"mixer.crossfadeAssignment4", K::Int32, 2, 0},
    {"mixer.volumeEffectChannel1.currentValue", K::Float, 1.0f, 0.5f, {}, nullptr, 2.0f, 1.0f},
    {"mixer.volumeEffectChannel2.currentValue", K::Float, 1.0f, 0.5f, {}, nullptr, -1.0f, 0.0f},
    {"mixer.volumeEffectChannel3", K::Nil, Value(), Value()},
    {"mixer.audibleVolume1", K::Float, 1.0f, 0.5f, 0.5f, "mixer.volumeEffectChannel1.currentValue"},
    {"mixer.audibleVolume2", K::Float, 1.0f, 0.0f, 0.0f, "mixer.masterCrossfade"},
    {"mixer.audibleVolume1",
     K::Float,
     1.0f,
     2,
     0.5f,
     "mixer.crossfadeAssignment1",
     {},
     {},
     {{"mixer.masterCrossfade", 0.25f}}},
    {"mixer.audibleVolume2",
     K::Float,
     0.5f,
     0,
     0.25f,
     "mixer.masterCrossfadeStyle",
     {},
     {},
     {{"mixer.masterCrossfade", 0.25f}}},
    {"mixer.mode", K::Int32, 0, 1},
    {"mixer.isModeInternal", K::Bool, true, 1, false, "mixer.mode"},
    {"mixer.masterLeftMeter", K::Float, 0.0f, 0.6f},
    {"mixer.masterRightClipping", K::Bool, false, true},
    // Microphone and recorders
    {"microphone.active", K::Bool, false, true},
    {"microphone.leftMeter", K::Float, 0.0f, 0.3f},
    {"microphone.rightClipping", K::Bool, false, true},
    {"microphone.recorder.destinationPath", K::String, "", "/tmp/take.caf"},
    {"microphone.recorder.isRecording", K::Bool, false, true},
    {"recorder.isRecording", K::Bool, false, true},
    {"recorder.isProcessing", K::Bool, false, true},
    {"recorder.currentRecordingTime", K::Float, 0.0f, 12.5f},
    {"recorder.recordingStartTime", K::Float, 0.0f, 3.0f},
    {"recorder.recordingType", K::Int64, std::int64_t(0), std::int64_t(1)},
    // Sampler
    {"sampler.volume", K::Float, 1.0f, 0.5f},
    {"sampler.presetName", K::Nil, Value(), "1 Essentials"},
    {"sampler.isShowing", K::Bool, false, true},
    {"sampler.playing", K::Bool, false, Value()},
    {"sampler.player1.colorIndex", K::Int64, std::int64_t(0), std::int64_t(3)},
    {"sampler.player12.volume", K::Float, 1.0f, 0.3f},
    {"sampler.player5.looping", K::Bool, false, true},
    {"sampler.player5.startPosition", K::Float, 0.0f, 1.5f},
    {"sampler.player2.fileURL", K::Nil, Value(), url},
    {"sampler.player2.filePath", K::Nil, Value(), "/music/a.mp3"},
    {"sampler.player2.name", K::Nil, Value(), url, "a", "sampler.player2.fileURL"},
    {"sampler.player2.loadingSuccess", K::Bool, false, 2, true, "sampler.player2.loadingStatus"},
    {"sampler.turntable2.player1.number", K::Int32, 7, Value()},
    {"sampler.turntable1.player6.number", K::Int32, 6, Value()},
    {"sampler.turntable3", K::Nil, Value(), Value()},
    // Deck state
    {"turntable1.turntableNumber", K::Int32, 1, Value()},
    {"turntable2.turntableNumber", K::Int32, 2, Value()},
    {"turntable1.isPlaying", K::Bool, false, true},
    {"turntable1.loading", K::Bool, false, true},
    {"turntable2.loadingAnimating", K::Bool, false, true},
    {"turntable1.autoRepeat", K::Bool, false, true},
    {"turntable1.isHandOnTurntable", K::Bool, false, true},
    {"turntable1.isTraditionalCueOn", K::Bool, false, true},
    {"turntable1.isTraditionalCueSettable", K::Bool, false, true},
    {"turntable1.reverse", K::Bool, false, true},
    {"turntable1.preservesPitch", K::Bool, false, true},
    {"turntable1.jogSeekMode", K::Bool, false, true},
    {"turntable1.jogPitchBendMode", K::Bool, false, true},
    {"turntable1.syncMode", K::Bool, false, true},
    {"turntable1.canSync", K::Bool, false, true},
    {"turntable1.isSyncMaster", K::Bool, false, true},
    {"turntable1.deckSlip", K::Bool, false, true},
    {"turntable1.waveSlip", K::Bool, false, true},
    {"turntable1.slipMode", K::Bool, false, true},
    {"turntable1.isSlipping", K::Bool, false, true},
    {"turntable1.currentSlipModeTime", K::Float, 0.0f, 4.0f},
    {"turntable1.shouldShowDetailWaveForm", K::Bool, false, true, {}, "turntable1.isHandOnTurntable"},
    {"turntable1.isNeedleDragged", K::Bool, false, true},
    {"turntable1.slicerLoopMode", K::Bool, false, true},
    {"turntable1.slicer4ActiveSlice", K::Int32, 0, 3},
    {"turntable1.slicer8ActiveSlice", K::Int32, 0, 7},
    {"turntable1.startPosition",
     K::Float,
     0.0f,
     30.0f,
     {},
     nullptr,
     -1.0f,
     30.0f,
     {{"turntable1.song.duration", 60.0f}}},
    {"turntable1.positionOffset", K::Float, 0.0f, -2.0f},
    {"turntable1.autoLoopBeatInterval", K::Float, 4.0f, 0.5f, {}, nullptr, 0.01f, 0.5f},
    {"turntable1.autoLoop05BeatIntervalActive", K::Bool, false, 0.5f, true, "turntable1.autoLoopBeatInterval"},
    {"turntable1.autoLoop4BeatIntervalActive", K::Bool, true, 0.5f, false, "turntable1.autoLoopBeatInterval"},
    {"turntable1.autoLoopBeatIntervalInView", K::Float, 4.0f, 8.0f, 8.0f, "turntable1.autoLoopBeatInterval"},
    {"turntable1.skippingBeatInterval", K::Float, 4.0f, 0.125f, {}, nullptr, 64.0f, 0.125f},
    {"turntable1.leftMeter", K::Float, 0.0f, 0.5f},
    {"turntable1.rightClipping", K::Bool, false, true},
    {"turntable1.monoMeter", K::Float, 0.0f, 0.5f, 0.25f, "turntable1.leftMeter"},
    {"turntable1.pickupState.speed.value", K::Float, 0.0f, 0.7f},
    {"turntable1.pickupState.speed.active", K::Bool, false, true},
    {"mixer.pickupState.crossfade.value", K::Float, 0.0f, 0.2f},
    // Speed and tempo
    {"turntable1.effects.tempo.currentValue", K::Float, 1.0f, 1.05f, {}, nullptr, 2.0f, 1.1f},
    {"turntable1.effects.tempo.maxValue", K::Float, 1.1f, Value()},
    {"turntable1.effects.tempo.isReset", K::Bool, true, 1.05f, false, "turntable1.effects.tempo.currentValue"},
    {"turntable1.masterSpeed", K::Float, 1.0f, 1.05f, 1.05f, "turntable1.effects.tempo.currentValue"},
    {"turntable1.temporarySpeed", K::Float, 1.0f, 0.95f, 0.95f, "turntable1.effects.tempo.currentValue"},
    {"turntable1.temporarySpeed", K::Float, 1.0f, true, -1.0f, "turntable1.reverse"},
    {"turntable1.temporaryMasterSpeedMode", K::Bool, false, true},
    {"turntable1.temporaryMasterSpeed", K::Float, 1.0f, 1.02f},
    {"turntable1.scratchingMode", K::Bool, false, true},
    {"turntable1.turntableSpeed", K::Float, 0.0f, true, 1.0f, "turntable1.isPlaying"},
    {"turntable1.displayBPM", K::Float, 0.0f, 120.0f, 120.0f, "turntable1.song.bpm"},
    {"turntable1.displayBPM",
     K::Float,
     120.0f,
     1.1f,
     132.0f,
     "turntable1.effects.tempo.currentValue",
     {},
     {},
     {{"turntable1.song.bpm", 120.0f}}},
    {"turntable1.displayKeyIndex", K::Int32, -1, 4, 4, "turntable1.song.keyIndex"},
    {"turntable1.displayKeyIndex",
     K::Int32,
     5,
     2.0f,
     9,
     "turntable1.effects.pitch.currentValue",
     {},
     {},
     {{"turntable1.song.keyIndex", 5}}},
    // Parameters
    {"turntable1.effects.pitch.currentValue", K::Float, 0.0f, 3.0f, {}, nullptr, 20.0f, 12.0f},
    {"turntable1.effects.pitch.isEnabled", K::Bool, true, false},
    {"turntable1.effects.lowEQ.currentValue", K::Float, 0.0f, -10.0f, {}, nullptr, -50.0f, -24.0f},
    {"turntable1.effects.lowEQ.minValue", K::Float, -24.0f, Value()},
    {"turntable1.effects.lowEQ.maxValue", K::Float, 24.0f, Value()},
    {"turntable1.effects.lowEQ.defaultValue", K::Float, 0.0f, Value()},
    {"turntable2.effects.midEQ.currentValue", K::Float, 0.0f, 5.0f, {}, nullptr, 30.0f, 24.0f},
    {"turntable1.effects.highEQ.currentValue", K::Float, 0.0f, -3.0f, {}, nullptr, 99.0f, 24.0f},
    {"turntable1.effects.gain.currentValue", K::Float, 0.0f, 6.0f, {}, nullptr, 20.0f, 12.0f},
    {"turntable1.effects.pan.currentValue", K::Float, 0.0f, -0.5f, {}, nullptr, -3.0f, -1.0f},
    {"turntable1.effects.filter.currentValue", K::Float, 0.5f, 0.1f, {}, nullptr, 2.0f, 1.0f},
    {"turntable1.lowPassEnabled", K::Bool, false, 0.2f, true, "turntable1.effects.filter.currentValue"},
    {"turntable1.highPassEnabled", K::Bool, false, 0.8f, true, "turntable1.effects.filter.currentValue"},
    // Effect slots
    {"turntable1.fx1.type", K::Nil, Value(), "BCDelay"},
    {"turntable1.fx1.enabled", K::Bool, false, true},
    {"turntable1.fx1.parameterValue", K::Float, 0.5f, 0.2f, {}, nullptr, 2.0f, 1.0f},
    {"turntable1.fx1.wetDryValue", K::Float, 1.0f, 0.4f, {}, nullptr, -1.0f, 0.0f},
    {"turntable1.fx1.defaultParameterValue", K::Float, 0.5f, Value()},
    {"turntable1.fx1.defaultWetDryValue", K::Float, 1.0f, Value()},
    {"turntable1.fx2.typeSource", K::Int64, std::int64_t(0), std::int64_t(1)},
    {"turntable1.fx3.enabled", K::Bool, false, true},
    {"turntable1.fxActive", K::Bool, false, true, true, "turntable1.fx3.enabled"},
    {"turntable1.optionalFx.enabled", K::Bool, false, true},
    {"turntable1.instantFX.parameterValue", K::Float, 0.5f, 0.9f},
    // Deck parts
    {"turntable1.recorder.isRecording", K::Bool, false, true},
    {"turntable1.recorder.destinationPath", K::String, "", "/tmp/deck.caf"},
    {"turntable1.recorder.recordingStartTime", K::Float, 0.0f, 2.0f},
    {"turntable1.display.showElapsedTime", K::Bool, true, false},
    {"turntable1.display.title", K::String, "", "Song"},
    {"turntable1.display.isApproachingEndOfSong", K::Bool, false, true},
    {"turntable1.display.currentDisplayTime", K::Float, 0.0f, 61.0f},
    {"turntable1.view.state.waveSlice", K::Bool, false, true},
    {"turntable1.view.state.selectedTool",
     K::Int64,
     std::int64_t(0),
     std::int64_t(2),
     {},
     nullptr,
     std::int64_t(99),
     std::int64_t(5)},
    {"turntable1.view.state.showTools",
     K::Bool,
     true,
     2,
     false,
     "view.mode",
     {},
     {},
     {{"turntable1.view.state.showTools", true}}},
    {"turntable1.turntableBPMTapper.canApplyTaps", K::Bool, false, true},
    {"turntable1.video.visualizerType", K::String, "QORotatingShape", "QOHalosGenerator"},
    {"turntable1.video.videoSource", K::Int32, 1, 0},
    {"turntable1.video.visualizerActive",
     K::Bool,
     false,
     1,
     true,
     "turntable1.video.videoSourceVideo",
     {},
     {},
     {{"turntable1.song.hasVideo", true}}},
    {"mixer.video.transition.type", K::Int32, 0, 7},
    // Song
    {"turntable1.song.loadingSuccess", K::Bool, false, true},
    {"turntable1.song.loadingError", K::Bool, false, true},
    {"turntable1.song.duration", K::Float, 0.0f, 200.0f},
    {"turntable1.song.currentTime", K::Float, 0.0f, 10.0f},
    {"turntable1.song.URL", K::Nil, Value(), url},
    {"turntable1.song.path", K::Nil, Value(), url, "/music/a.mp3", "turntable1.song.URL"},
    {"turntable1.song.songStart", K::Float, 0.0f, 1.5f},
    {"turntable1.song.songEnd", K::Float, 0.0f, 180.0f},
    {"turntable1.song.songEnd", K::Float, 0.0f, 200.0f, 200.0f, "turntable1.song.duration"},
    {"turntable1.song.cuePoint1", K::Float, 0.0f, 12.0f},
    {"turntable1.song.cuePoint8", K::Float, 0.0f, 99.0f},
    {"turntable1.song.cuePoints", K::Array, Array(8, 0.0f), 5.0f, Array{0.0f, 5.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f, 0.0f},
     "turntable1.song.cuePoint2"},
    {"turntable1.song.outPoint1", K::Float, 0.0f, 5.0f},
    {"turntable1.song.outPoints", K::Array, Array(3, 0.0f), 7.0f, Array{0.0f, 0.0f, 7.0f}, "turntable1.song.outPoint3"},
    {"turntable1.song.showOutPoint2InView", K::Bool, false, 3.0f, true, "turntable1.song.outPoint2"},
    {"turntable1.song.cueRegionActive1", K::Bool, false, true},
    {"turntable1.song.loopStart", K::Float, 0.0f, 1.0f, {}, nullptr, -1.0f, 0.0f},
    {"turntable1.song.loopEnd",
     K::Float,
     0.0f,
     8.0f,
     {},
     nullptr,
     500.0f,
     200.0f,
     {{"turntable1.song.duration", 200.0f}}},
    {"turntable1.song.showLoopRegionInView", K::Bool, false, true, true, "turntable1.song.looping"},
    {"turntable1.song.showLoopRegionLiveUpdateInView", K::Bool, false, 2.0f, true, "turntable1.song.loopStart"},
    {"turntable1.song.showLoopRegionLiveUpdateOrLoopingInView", K::Bool, false, true, true, "turntable1.song.looping"},
    {"turntable1.song.nonTransparentLoopingMode", K::Bool, false, true},
    {"turntable1.song.manualBpm", K::Float, 0.0f, 128.0f},
    {"turntable1.song.bpm", K::Float, 0.0f, 128.0f, 128.0f, "turntable1.song.manualBpm"},
    {"turntable1.song.durationOfBeat", K::Float, 0.5f, 100.0f, 0.6f, "turntable1.song.bpm"},
    {"turntable1.song.bpmIsPrecise", K::Bool, false, true},
    {"turntable1.song.manualFirstDownBeatIndex", K::Int64, std::int64_t(-1), std::int64_t(2)},
    {"turntable1.song.manualGridStartPoint", K::Float, -1.0f, 3.0f},
    {"turntable1.song.nrOfBeatShift", K::Int64, std::int64_t(0), std::int64_t(-2)},
    {"turntable1.song.keyIndex", K::Int32, -1, 5},
    {"turntable1.song.timeSignatureIndex", K::Int32, 4, 8},
    {"turntable1.song.normalizedTimeSignatureIndex", K::Int32, 4, 8, 4, "turntable1.song.timeSignatureIndex"},
    {"turntable1.song.isProcessing", K::Bool, false, true},
    {"turntable1.song.currentProcessingProgress", K::Double, 0.0, 0.5},
    {"turntable1.song.processors.beatGridInfo.processingSuccess", K::Bool, false, true},
    {"turntable1.song.processors.beatGridInfo.currentProcessingProgress", K::Double, 0.0, 0.25},
    {"turntable1.song.processors.waveInfo.processedAnalyzeInfo", K::Nil, Value(), Dictionary{{"version", 1}}},
    {"turntable1.song.processors.newGainInfo.temporaryProcessedAnalyzeInfo", K::Nil, Value(),
     Dictionary{{"version", 2}}},
    {"turntable1.song.newAutoGainValue", K::Float, 0.0f, Dictionary{{"AutoTitleGain", 3.0f}}, 3.0f,
     "turntable1.song.processors.newGainInfo.processedAnalyzeInfo"},
};

std::string describe(const KeyPathCase& c) { return std::string(c.path) + (c.via ? std::string(" via ") + c.via : ""); }

}  // namespace

// Every key path reads its default by key-value coding, takes a legal value,
// keeps ranged values in range, and tells an observer of the path.
TEST(ModelKeyPaths, ResolveTakeValuesAndNotify) {
    for (const KeyPathCase& c : cases) {
        SCOPED_TRACE(describe(c));
        LogCapture log;
        auto model = make<MXModel>();
        for (const auto& [path, value] : c.prepare) model->setValueForKeyPath(value, path);

        Value initial = model->valueForKeyPath(c.path);
        EXPECT_EQ(initial.kind(), c.kind) << initial.description();
        EXPECT_EQ(initial, c.initial) << initial.description();
        if (!c.set.isNil()) {
            Watch watch(*model, c.path);
            model->setValueForKeyPath(c.set, c.via ? c.via : c.path);
            Value expected = c.expect.isNil() ? c.set : c.expect;
            Value now = model->valueForKeyPath(c.path);
            if (expected.kind() == K::Float)
                EXPECT_NEAR(now.floatValue(), expected.floatValue(), 1e-5);
            else
                EXPECT_EQ(now, expected) << now.description();
            EXPECT_GE(watch.count, 1) << "no notification";
            EXPECT_EQ(watch.last.orNil(), now) << watch.last.description();
        }
        if (!c.outOfRange.isNil()) {
            model->setValueForKeyPath(c.outOfRange, c.path);
            EXPECT_EQ(model->valueForKeyPath(c.path), c.kept) << model->valueForKeyPath(c.path).description();
        }
        // Trimming a loop end beyond the song logs by design; nothing else warns.
        for (const auto& line : log.lines) EXPECT_EQ(line.find("Warning"), std::string::npos) << line;
    }
}

TEST(ModelKeyPaths, UnknownKeysAndOperationsWarnWithTheClassNameAndNeverThrow) {
    LogCapture log;
    auto model = make<MXModel>();
    EXPECT_TRUE(model->valueForKeyPath("turntable1.unload").isNil());
    model->setValueForKeyPath(true, "turntable1.resetAll");
    model->setValueForKeyPath(1.0f, "mixer.noSuchKnob");
    EXPECT_TRUE(model->valueForKeyPath("sampler.player1.noSuchKey").isNil());
    ASSERT_EQ(log.lines.size(), 4u);
    EXPECT_EQ(log.lines[0], "Warning: accessing undefined key \"unload\" in Turntable");
    EXPECT_EQ(log.lines[1], "Warning: setting undefined key \"resetAll\" in Turntable");
    EXPECT_EQ(log.lines[2], "Warning: setting undefined key \"noSuchKnob\" in Mixer");
    EXPECT_EQ(log.lines[3], "Warning: accessing undefined key \"noSuchKey\" in SamplePlayer");
}
