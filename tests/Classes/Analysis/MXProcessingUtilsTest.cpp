// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/UserDefaults.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

class Track : public TrackAttributes {
public:
    Value objectForKey(std::string_view key) override { return attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return {}; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return "PID"; }
    std::string name() const override { return "Song"; }
    bool isSpotifyTrack() const override { return false; }
    Dictionary attributes;
};

Dictionary storedAtVersions(std::int32_t beat, std::int32_t gain, std::int32_t wave, std::int32_t colors,
                            std::int32_t key) {
    auto entry = [](std::int32_t v) { return Value(Dictionary{{"version", Value(v)}}); };
    return Dictionary{{"beatGridInfo", entry(beat)},
                      {"newGainInfo", entry(gain)},
                      {"waveInfo", entry(wave)},
                      {"waveColorsInfo", entry(colors)},
                      {"keyInfo", entry(key)}};
}

TEST(MXProcessingUtils, ChoosesWhatStillNeedsAnalysis) {
    struct Case {
        const char* name;
        int cores;
        bool keyDetection;
        std::optional<Dictionary> stored;
        Value keyTag;
        std::vector<std::string> expected;
    };
    const std::vector<std::string> all = {"MXBPMDetector", "MXZGainDetector", "MXWaveformProcessor",
                                          "MXWaveformColorsProcessor", "MXKeyDetector"};
    Dictionary failedGain = storedAtVersions(4, 1, 4, 4, 2);
    failedGain.set("newGainInfo",
                   Value(Dictionary{{"version", Value(std::int32_t{1})}, {"errorOccured", Value(true)}}));
    const Case cases[] = {
        {"nothing stored", 4, true, std::nullopt, Value(), all},
        {"all current", 4, true, storedAtVersions(4, 1, 4, 4, 2), Value(), {}},
        {"older beat grid", 4, true, storedAtVersions(3, 1, 4, 4, 2), Value(), {"MXBPMDetector"}},
        {"newer beat grid", 4, true, storedAtVersions(5, 1, 4, 4, 2), Value(), {"MXBPMDetector"}},
        {"key of the first version", 4, true, storedAtVersions(4, 1, 4, 4, 1), Value(), {"MXKeyDetector"}},
        {"a failed entry counts as done", 4, true, failedGain, Value(), {}},
        {"single core",
         1,
         true,
         std::nullopt,
         Value(),
         {"MXBPMDetector", "MXWaveformProcessor", "MXWaveformColorsProcessor"}},
        {"key detection off",
         4,
         false,
         std::nullopt,
         Value(),
         {"MXBPMDetector", "MXZGainDetector", "MXWaveformProcessor", "MXWaveformColorsProcessor"}},
        {"key tag -1", 4, true, storedAtVersions(4, 1, 4, 4, 0), Value(std::int32_t{-1}), {"MXKeyDetector"}},
        {"key tag 0", 4, true, storedAtVersions(4, 1, 4, 4, 0), Value(std::int32_t{0}), {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        test::LayersInPlace layers(AnalysisLayers::real(), c.cores);
        UserDefaults::standard().setObject(Value(c.keyDetection), kMXKeyDetectorEnabled);
        Track track;
        if (!c.keyTag.isNil()) track.attributes.set("Key", c.keyTag);
        EXPECT_EQ(MXProcessingUtils::processorClassNamesThatNeedToBeAnalyzed(c.stored ? &*c.stored : nullptr, &track),
                  c.expected);
    }
    UserDefaults::standard().removeObject(kMXKeyDetectorEnabled);
}

TEST(MXProcessingUtils, DescribesTheTrack) {
    struct Case {
        double duration;
        Value expected;
    };
    for (const Case& c :
         {Case{0.4, Value()}, Case{0.5, Value(std::int32_t{1})}, Case{179.5, Value(std::int32_t{180})}}) {
        Track track;
        track.attributes.set("Duration", Value(c.duration));
        track.attributes.set("Artist", Value("Band"));
        const Dictionary info = MXProcessingUtils::infoDictionaryForTrack(&track);
        EXPECT_EQ(info.get("Duration"), c.expected) << c.duration;
        EXPECT_EQ(info.get("Name"), Value("Song"));
        EXPECT_EQ(info.get("Artist"), Value("Band"));
    }
}

TEST(MXProcessingUtils, StoredResultsRoundTripAndDropOnlyDamagedEntries) {
    test::LayersInPlace layers(AnalysisLayers::real(), 4);
    const Dictionary result{
        {"beatGridInfo", Value(Dictionary{{"bpm", Value(120.0f)},
                                          {"beats", Value(Array{Value(0.5f), Value(1.0f)})},
                                          {"version", Value(std::int32_t{4})}})},
        {"waveInfo",
         Value(Dictionary{{"lowRateWaveSamples", Value(Data{1, 2, 3})}, {"version", Value(std::int32_t{4})}})},
        {"someoneElsesInfo", Value(Dictionary{{"x", Value(std::int32_t{1})}})},
    };
    Track track;
    const Dictionary saved = MXProcessingUtils::convertProcessingResultForSaving(result, &track);
    EXPECT_TRUE(saved.contains("info"));
    EXPECT_TRUE(valueForKeyPath(saved.get("beatGridInfo"), "compressedBeats").kind() == Value::Kind::Data);
    EXPECT_EQ(MXProcessingUtils::convertSavedProcessingResult(saved), result);

    Dictionary damaged = saved;
    Dictionary wave = damaged.get("waveInfo").dictionaryValue();
    wave.set("compressedLowRateWaveSamples", Value(Data{0xFF, 0x00}));
    damaged.set("waveInfo", Value(wave));
    damaged.set("beatGridInfo", Value("not a dictionary"));
    test::LogCapture log;
    const Dictionary loaded = MXProcessingUtils::convertSavedProcessingResult(damaged);
    EXPECT_FALSE(loaded.contains("waveInfo"));
    EXPECT_FALSE(loaded.contains("beatGridInfo"));
    EXPECT_EQ(loaded.get("someoneElsesInfo"), result.get("someoneElsesInfo"));
    EXPECT_EQ(log.lines.size(), 2u);
    // The dropped processors run again.
    const auto names = MXProcessingUtils::processorClassNamesThatNeedToBeAnalyzed(&loaded, nullptr);
    EXPECT_NE(std::find(names.begin(), names.end(), "MXBPMDetector"), names.end());
    EXPECT_NE(std::find(names.begin(), names.end(), "MXWaveformProcessor"), names.end());
}

}  // namespace
}  // namespace mixlo
