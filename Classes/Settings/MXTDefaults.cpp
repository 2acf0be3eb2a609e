// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Settings/MXTDefaults.h"

#include <filesystem>

#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {
std::string trimmed(std::string s, bool (*strip)(char)) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && strip(s[begin])) ++begin;
    while (end > begin && strip(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }
}  // namespace

void MXTDefaults::applySamplerPreset(const std::string& folder, const std::string& fileName, Dictionary& table) {
    namespace fs = std::filesystem;
    std::error_code ec;
    // Without the folder there is no preset file, hence no name either.
    if (!fs::is_directory(folder, ec)) return;
    fs::path path = fs::path(folder) / fileName;
    if (fs::exists(path, ec)) {
        Value plist = PropertyList::readFile(path.string());
        const Dictionary& root = plist.dictionaryValue();
        std::size_t n = 0;
        for (const Value& sample : root.get("paths").arrayValue())
            table.set("MXSampleNameForPlayer" + std::to_string(++n), sample);
        n = 0;
        for (const Value& color : root.get("colors").arrayValue())
            table.set("MXSampleColorForPlayer" + std::to_string(++n), color);
    }
    // A preset of no collection is named after its file: no extension, no
    // leading or trailing numbers, no surrounding space ("1 Essentials" → "Essentials").
    std::string name = trimmed(trimmed(path.stem().string(), isDigit), isSpace);
    table.set("MXSamplePresetName", Value(name));
}

Dictionary MXTDefaults::defaultsTable(const DeviceProfile& device, const std::string& resources) {
    Dictionary t;
    auto b = [&](const char* key, bool v) { t.set(key, Value(v)); };
    auto d = [&](const char* key, double v) { t.set(key, Value(v)); };
    auto f = [&](const char* key, float v) { t.set(key, Value(v)); };
    auto i = [&](const char* key, std::int32_t v) { t.set(key, Value(v)); };
    auto s = [&](const char* key, const char* v) { t.set(key, Value(v)); };

    b("MXTurntableStopDelayEnabled", true);
    d("MXTurntableStopDelay", 0.6);
    d("MXTurntableStartDelay", 0.0);
    d("MXTempoSliderRange", 0.1);
    b("MXInvertSpeedSliderScale", false);
    b("MXTFineAdjustSpeedSlider", false);
    i("MXRotaryKnobTrackingStyle", 1);
    b("MXAutoPlay", true);
    b("MXAutoLoadCuePointsAndLoopRegion", true);
    b("MXAutoReset", true);
    b("MXAutoLoadEffectSettings", true);
    b("MXLockActiveTable", false);
    b("MXAutoJumpToStart", false);
    f("MXAutomaticCrossfadeDuration", 3.0f);
    s("MXTransitionName", "MXTransition");
    b("MXAutoSyncOnTransition", false);
    s("MXAutomixTransitionName", "MXRandomTransition");
    b("MXAutomixLimitSongDuration", false);
    f("MXAutomixTransitionDuration", 2.5f);
    f("MXAutomixMaxPlayTimeAllowed", 180.0f);
    f("MXAutomixSongInPoint", 0.0f);
    f("MXAutomixSongOutPoint", 0.0f);
    b("MXAutomixShuffleSongs", false);
    f("MXAutomixVirtualOutPoint", 10.0f);
    b("MXAutomixShouldSync", true);
    b("MXAutomixUseSongStartEndPoints", true);
    b("MXAutomixPreservePitch", true);
    b("MXShowArtworkOnLabelOnly", false);
    b("MXShowTapeOnVinyl", false);
    b("MXApplyCrossfadeLightEffect", true);
    b("MXAutomaticPrecueingEnabled", true);
    f("MXAutoGainReferenceVolume", 94.0f);
    b("MXAutoGainEnabled", true);
    b("MXAutoSyncEnabled", false);
    f("MXAutoLoopBeatInterval", 4.0f);
    f("MXSkippingBeatInterval", 4.0f);
    f("MXEchoBeatInterval", 0.5f);
    b("MXLookForiPhoneDevices", true);
    b("MXiPhoneRequiresPassword", false);
    s("MXiPhonePassword", "");
    b("MXAutoSaveCuePoints", true);
    b("MXAlignCuePointsToOnsets", true);
    b("MXShowVisualBeatSlide", true);
    b("MXTSplitOutput", false);
    f("MXTPreCueingVolume", 1.0f);
    b("MXTSelectActiveTurntableInPortraitMode", true);
    i("MXRecordingFileType", 4);
    i("MXRecordingType", 0);

    applySamplerPreset(resources + "/Sampler Presets", "1 Essentials.plist", t);

    b("MXiCloudEnabled", true);
    b("PQVideoCrossfadeModeSeparate", false);
    b("PQSizeToFitAutomatically", true);
    b("PQEQColoringEnabled", true);
    b("PQVideoCrossfadeModeSeparate", false);
    s("MXVisualizerTypeDeck1", "QOParticleGenerator1");
    s("MXVisualizerTypeDeck2", "QORotatingShape");

    // Effect types per deck and slot: audio for four decks, video for two.
    for (int deck = 1; deck <= 4; ++deck) {
        std::string prefix = "MXTurntable" + std::to_string(deck);
        t.set(prefix + "AudioFX1Type", Value("BCDelay"));
        t.set(prefix + "AudioFX2Type", Value("BCDelay"));
        t.set(prefix + "AudioFX3Type", Value("SVTempoGate"));
        if (deck <= 2) {
            t.set(prefix + "VideoFX1Type", Value("QOEcho"));
            t.set(prefix + "VideoFX2Type", Value("Crush"));
        }
    }

    b("MXAutoRepeatSong", false);
    b("MXShowElapsedTime", false);
    b("PVMediaShowSongCoverArtwork", device.isDualCoreOrBetter());
    b("PVMediaHideiTunesMatchItems", false);
    b("PVMediaLibraryMultipleSourcesEnabled", true);
    b("MXKeyDetectorEnabled", device.is64BitCPU());
    b("MXMakeMinorMajorKeyDistinction", false);
    b("MXSortKeysInCircleOfFifth", true);
    b("QOLimiterEnabled", true);
    b("QOQueueRemoveTrackWhenPlayed", true);
    b("MXBeatAnalysisTempoStraight", false);
    return t;
}

void MXTDefaults::registerDefaults(UserDefaults& defaults, const DeviceProfile& device, const std::string& resources) {
    defaults.registerDefaults(defaultsTable(device, resources));
}

void MXTDefaults::registerDefaults() {
    registerDefaults(UserDefaults::standard(), DeviceProfile::current(), resourcesFolder());
}

}  // namespace mixlo
