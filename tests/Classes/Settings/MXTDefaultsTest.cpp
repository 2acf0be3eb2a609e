// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <filesystem>

#include "Classes/Settings/MXTDefaults.h"
#include "MixloTestPaths.h"
#include "tests/support/FileDefaults.h"

using namespace mixlo;

namespace {
const std::string kResources = MIXLO_SOURCE_DIR "/resources";

using MXTDefaultsTest = FileDefaults;
using K = Value::Kind;
}  // namespace

TEST_F(MXTDefaultsTest, EveryKeyReadsItsRegisteredTypeAndValueOnAFreshProfile) {
    DeviceProfile device = DeviceProfile::tablet();
    device.activeProcessorCount = 4;
    MXTDefaults::registerDefaults(*defaults_, device, kResources);
    struct Row {
        const char* key;
        K kind;
        Value value;
    } rows[] = {
        {"MXTurntableStopDelayEnabled", K::Bool, true},
        {"MXTurntableStopDelay", K::Double, 0.6},
        {"MXTurntableStartDelay", K::Double, 0.0},
        {"MXTempoSliderRange", K::Double, 0.1},
        {"MXInvertSpeedSliderScale", K::Bool, false},
        {"MXTFineAdjustSpeedSlider", K::Bool, false},
        {"MXRotaryKnobTrackingStyle", K::Int32, 1},
        {"MXAutoPlay", K::Bool, true},
        {"MXAutoLoadCuePointsAndLoopRegion", K::Bool, true},
        {"MXAutoReset", K::Bool, true},
        {"MXAutoLoadEffectSettings", K::Bool, true},
        {"MXLockActiveTable", K::Bool, false},
        {"MXAutoJumpToStart", K::Bool, false},
        {"MXAutomaticCrossfadeDuration", K::Float, 3.0f},
        {"MXTransitionName", K::String, "MXTransition"},
        {"MXAutoSyncOnTransition", K::Bool, false},
        {"MXAutomixTransitionName", K::String, "MXRandomTransition"},
        {"MXAutomixLimitSongDuration", K::Bool, false},
        {"MXAutomixTransitionDuration", K::Float, 2.5f},
        {"MXAutomixMaxPlayTimeAllowed", K::Float, 180.0f},
        {"MXAutomixSongInPoint", K::Float, 0.0f},
        {"MXAutomixSongOutPoint", K::Float, 0.0f},
        {"MXAutomixShuffleSongs", K::Bool, false},
        {"MXAutomixVirtualOutPoint", K::Float, 10.0f},
        {"MXAutomixShouldSync", K::Bool, true},
        {"MXAutomixUseSongStartEndPoints", K::Bool, true},
        {"MXAutomixPreservePitch", K::Bool, true},
        {"MXShowArtworkOnLabelOnly", K::Bool, false},
        {"MXShowTapeOnVinyl", K::Bool, false},
        {"MXApplyCrossfadeLightEffect", K::Bool, true},
        {"MXAutomaticPrecueingEnabled", K::Bool, true},
        {"MXAutoGainReferenceVolume", K::Float, 94.0f},
        {"MXAutoGainEnabled", K::Bool, true},
        {"MXAutoSyncEnabled", K::Bool, false},
        {"MXAutoLoopBeatInterval", K::Float, 4.0f},
        {"MXSkippingBeatInterval", K::Float, 4.0f},
        {"MXEchoBeatInterval", K::Float, 0.5f},
        {"MXLookForiPhoneDevices", K::Bool, true},
        {"MXiPhoneRequiresPassword", K::Bool, false},
        {"MXiPhonePassword", K::String, ""},
        {"MXAutoSaveCuePoints", K::Bool, true},
        {"MXAlignCuePointsToOnsets", K::Bool, true},
        {"MXShowVisualBeatSlide", K::Bool, true},
        {"MXTSplitOutput", K::Bool, false},
        {"MXTPreCueingVolume", K::Float, 1.0f},
        {"MXTSelectActiveTurntableInPortraitMode", K::Bool, true},
        {"MXRecordingFileType", K::Int32, 4},
        {"MXRecordingType", K::Int32, 0},
        {"MXiCloudEnabled", K::Bool, true},
        {"PQVideoCrossfadeModeSeparate", K::Bool, false},
        {"PQSizeToFitAutomatically", K::Bool, true},
        {"PQEQColoringEnabled", K::Bool, true},
        {"MXVisualizerTypeDeck1", K::String, "QOParticleGenerator1"},
        {"MXVisualizerTypeDeck2", K::String, "QORotatingShape"},
        {"MXAutoRepeatSong", K::Bool, false},
        {"MXShowElapsedTime", K::Bool, false},
        {"PVMediaShowSongCoverArtwork", K::Bool, true},
        {"PVMediaHideiTunesMatchItems", K::Bool, false},
        {"PVMediaLibraryMultipleSourcesEnabled", K::Bool, true},
        {"MXKeyDetectorEnabled", K::Bool, true},
        {"MXMakeMinorMajorKeyDistinction", K::Bool, false},
        {"MXSortKeysInCircleOfFifth", K::Bool, true},
        {"QOLimiterEnabled", K::Bool, true},
        {"QOQueueRemoveTrackWhenPlayed", K::Bool, true},
        {"MXBeatAnalysisTempoStraight", K::Bool, false},
        {"MXTurntable1AudioFX1Type", K::String, "BCDelay"},
        {"MXTurntable3AudioFX3Type", K::String, "SVTempoGate"},
        {"MXTurntable4AudioFX2Type", K::String, "BCDelay"},
        {"MXTurntable2VideoFX1Type", K::String, "QOEcho"},
        {"MXTurntable1VideoFX2Type", K::String, "Crush"},
        {"MXSamplePresetName", K::String, "Essentials"},
        {"MXSampleNameForPlayer1", K::String, "Samples/Essentials/Kick.wav"},
        {"MXSampleNameForPlayer12", K::String, "Samples/Essentials/Vocal Hey.wav"},
    };
    for (const Row& row : rows) {
        Value read = defaults_->objectForKey(row.key);
        EXPECT_EQ(read.kind(), row.kind) << row.key;
        EXPECT_EQ(read, row.value) << row.key;
    }
    EXPECT_EQ(defaults_->integerForKey("MXSampleColorForPlayer1"), 6);
    for (const char* absent :
         {"MXTurntable3VideoFX1Type", "MXTurntable4VideoFX2Type", "MXAutomixMatch", "MXSampleNameForPlayer13"})
        EXPECT_TRUE(defaults_->objectForKey(absent).isNil()) << absent;

    Dictionary table = MXTDefaults::defaultsTable(device, kResources);
    std::size_t effectKeys = 0, videoCrossfade = 0;
    for (const auto& [key, value] : table) {
        if (key.rfind("MXTurntable", 0) == 0 && key.size() > 4 && key.compare(key.size() - 4, 4, "Type") == 0)
            ++effectKeys;
        if (key == "PQVideoCrossfadeModeSeparate") ++videoCrossfade;
    }
    EXPECT_EQ(effectKeys, 16u);
    EXPECT_EQ(videoCrossfade, 1u);
}

TEST_F(MXTDefaultsTest, DeviceFactsDecideTheComputedKeys) {
    DeviceProfile single = DeviceProfile::tablet();
    single.activeProcessorCount = 1;
    single.is64BitBuild = false;
    Dictionary table = MXTDefaults::defaultsTable(single, kResources);
    EXPECT_EQ(table.get("PVMediaShowSongCoverArtwork"), Value(false));
    EXPECT_EQ(table.get("MXKeyDetectorEnabled"), Value(false));
}

TEST_F(MXTDefaultsTest, AMissingPresetLeavesOnlyTheSamplerKeysOut) {
    Dictionary noFolder = MXTDefaults::defaultsTable(DeviceProfile::tablet(), (dir_ / "none"));
    EXPECT_FALSE(noFolder.contains("MXSamplePresetName"));
    EXPECT_FALSE(noFolder.contains("MXSampleNameForPlayer1"));
    EXPECT_TRUE(noFolder.contains("MXiCloudEnabled"));

    // The folder without the file: the name comes from the file name alone.
    std::filesystem::create_directories(dir_ / "Sampler Presets");
    Dictionary noFile = MXTDefaults::defaultsTable(DeviceProfile::tablet(), dir_.path());
    EXPECT_EQ(noFile.get("MXSamplePresetName"), Value("Essentials"));
    EXPECT_FALSE(noFile.contains("MXSampleColorForPlayer1"));
}

TEST_F(MXTDefaultsTest, TheUsersValueWinsAndItsRemovalRestoresTheDefault) {
    MXTDefaults::registerDefaults(*defaults_, DeviceProfile::tablet(), kResources);
    defaults_->setObject(Value(true), "MXTSplitOutput");
    ASSERT_TRUE(defaults_->synchronize());
    UserDefaults relaunched((dir_ / "defaults.plist"));
    MXTDefaults::registerDefaults(relaunched, DeviceProfile::tablet(), kResources);
    EXPECT_TRUE(relaunched.boolForKey("MXTSplitOutput"));
    relaunched.removeObject("MXTSplitOutput");
    EXPECT_FALSE(relaunched.boolForKey("MXTSplitOutput"));
}
