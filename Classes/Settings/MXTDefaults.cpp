// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Settings/MXTDefaults.h"

#include <mutex>

#include "Classes/Keys/DefaultsKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
std::mutex& writerMutex() {
    static std::mutex m;
    return m;
}
MXTDefaults::SamplerDefaultsWriter& installedWriter() {
    static MXTDefaults::SamplerDefaultsWriter writer;
    return writer;
}
}  // namespace

void MXTDefaults::setSamplerDefaultsWriter(SamplerDefaultsWriter writer) {
    std::lock_guard lock(writerMutex());
    installedWriter() = std::move(writer);
}

Dictionary MXTDefaults::defaultsTable(const DeviceProfile& device, const std::string& resources) {
    Dictionary t;
    auto b = [&](const char* key, bool v) { t.set(key, Value(v)); };
    auto d = [&](const char* key, double v) { t.set(key, Value(v)); };
    auto f = [&](const char* key, float v) { t.set(key, Value(v)); };
    auto i = [&](const char* key, std::int32_t v) { t.set(key, Value(v)); };
    auto s = [&](const char* key, const char* v) { t.set(key, Value(v)); };

    b(kMXTurntableStopDelayEnabled, true);
    d(kMXTurntableStopDelay, 0.6);
    d(kMXTurntableStartDelay, 0.0);
    d(kMXTempoSliderRange, 0.1);
    b(kMXInvertSpeedSliderScale, false);
    b(kMXTFineAdjustSpeedSlider, false);
    i(kMXRotaryKnobTrackingStyle, 1);
    b(kMXAutoPlay, true);
    b(kMXAutoLoadCuePointsAndLoopRegion, true);
    b(kMXAutoReset, true);
    b(kMXAutoLoadEffectSettings, true);
    b(kMXLockActiveTable, false);
    b(kMXAutoJumpToStart, false);
    f(kMXAutomaticCrossfadeDuration, 3.0f);
    s(kMXTransitionName, "MXTransition");
    b(kMXAutoSyncOnTransition, false);
    s(kMXAutomixTransitionName, "MXRandomTransition");
    b(kMXAutomixLimitSongDuration, false);
    f(kMXAutomixTransitionDuration, 2.5f);
    f(kMXAutomixMaxPlayTimeAllowed, 180.0f);
    f(kMXAutomixSongInPoint, 0.0f);
    f(kMXAutomixSongOutPoint, 0.0f);
    b(kMXAutomixShuffleSongs, false);
    f(kMXAutomixVirtualOutPoint, 10.0f);
    b(kMXAutomixShouldSync, true);
    b(kMXAutomixUseSongStartEndPoints, true);
    b(kMXAutomixPreservePitch, true);
    b(kMXShowArtworkOnLabelOnly, false);
    b(kMXShowTapeOnVinyl, false);
    b(kMXApplyCrossfadeLightEffect, true);
    b(kMXAutomaticPrecueingEnabled, true);
    f(kMXAutoGainReferenceVolume, 94.0f);
    b(kMXAutoGainEnabled, true);
    b(kMXAutoSyncEnabled, false);
    f(kMXAutoLoopBeatInterval, 4.0f);
    f(kMXSkippingBeatInterval, 4.0f);
    f(kMXEchoBeatInterval, 0.5f);
    b(kMXLookForiPhoneDevices, true);
    b(kMXiPhoneRequiresPassword, false);
    s(kMXiPhonePassword, "");
    b(kMXAutoSaveCuePoints, true);
    b(kMXAlignCuePointsToOnsets, true);
    b(kMXShowVisualBeatSlide, true);
    b(kMXTSplitOutput, false);
    f(kMXTPreCueingVolume, 1.0f);
    b(kMXTSelectActiveTurntableInPortraitMode, true);
    i(kMXRecordingFileType, 4);
    i(kMXRecordingType, 0);

    SamplerDefaultsWriter writeSamplerKeys;
    {
        std::lock_guard lock(writerMutex());
        writeSamplerKeys = installedWriter();
    }
    if (writeSamplerKeys) writeSamplerKeys(t, resources);

    b(kMXiCloudEnabled, true);
    b(kPQVideoCrossfadeModeSeparate, false);
    b(kPQSizeToFitAutomatically, true);
    b(kPQEQColoringEnabled, true);
    b(kPQVideoCrossfadeModeSeparate, false);
    s(kMXVisualizerTypeDeck1, kQOParticleGenerator1ClassName);
    s(kMXVisualizerTypeDeck2, kQORotatingShapeClassName);

    // Effect types per deck and slot: audio for four decks, video for two.
    for (int deck = 1; deck <= 4; ++deck) {
        t.set(turntableFXTypeKey(deck, "Audio", 1), Value("BCDelay"));
        t.set(turntableFXTypeKey(deck, "Audio", 2), Value("BCDelay"));
        t.set(turntableFXTypeKey(deck, "Audio", 3), Value("SVTempoGate"));
        if (deck <= 2) {
            t.set(turntableFXTypeKey(deck, "Video", 1), Value(kQOEchoTypeName));
            t.set(turntableFXTypeKey(deck, "Video", 2), Value("Crush"));
        }
    }

    b(kMXAutoRepeatSong, false);
    b(kMXShowElapsedTime, false);
    b(kPVMediaShowSongCoverArtwork, device.isDualCoreOrBetter());
    b(kPVMediaHideiTunesMatchItems, false);
    b(kPVMediaLibraryMultipleSourcesEnabled, true);
    b(kMXKeyDetectorEnabled, device.is64BitCPU());
    b(kMXMakeMinorMajorKeyDistinction, false);
    b(kMXSortKeysInCircleOfFifth, true);
    b(kQOLimiterEnabled, true);
    b(kQOQueueRemoveTrackWhenPlayed, true);
    b(kMXBeatAnalysisTempoStraight, false);
    // The controllers' switches, all off until the user sets them.
    for (const char* key : {kMXMidiCrossfadeCuttingMode, kMXMidiHamsterSwitch, kMXMidiPitchBendAdaptive,
                            kMXMidiJogSeekPitchBendMode, kMidiSpeedScaleRelative, kMXCrossfaderStartEnabled})
        b(key, false);
    // Messages from the maker's web service stay on until the user switches them off.
    b(kQOTWebNotificationCheckDisabled, false);
    return t;
}

void MXTDefaults::registerDefaults(UserDefaults& defaults, const DeviceProfile& device, const std::string& resources) {
    defaults.registerDefaults(defaultsTable(device, resources));
}

void MXTDefaults::registerDefaults() {
    registerDefaults(UserDefaults::standard(), DeviceProfile::current(), resourcesFolder());
}

}  // namespace mixlo
