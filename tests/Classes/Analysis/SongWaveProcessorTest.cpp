// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <algorithm>
#include <cmath>
#include <map>
#include <numbers>
#include <string>

#include "Classes/Analysis/MXWaveformColorsProcessor.h"
#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/Analysis/QOAudioProcessor.h"
#include "Classes/Analysis/SongWaveColorsProcessor.h"
#include "Classes/Analysis/SongWaveProcessor.h"
#include "Classes/App/Support/QOMutableData.h"
#include "Classes/Model/Song.h"
#include "tests/Classes/Analysis/AnalysisTestSupport.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

Ref<QOMutableData> bufferAt(const Value& info, const char* key) {
    return info.dictionaryValue().get(key).objectAs<QOMutableData>();
}

// A song's waveform holders grow with every partial result: fed a real
// analysis block by block through the song's key paths, each series holds
// exactly the values of all partial results so far, in order, with room for
// the whole track.
TEST(SongWaveProcessor, TheSongsWaveformsGrowWithEveryPartialResult) {
    test::LayersInPlace layers(AnalysisLayers::real());
    auto song = make<Song>(Ref<Object>());
    // Found by class name.
    ASSERT_NE(dynamic_cast<SongWaveProcessor*>(song->processor("waveInfo").get()), nullptr);
    ASSERT_NE(dynamic_cast<SongWaveColorsProcessor*>(song->processor("waveColorsInfo").get()), nullptr);

    constexpr std::int64_t kFrames = 100000;
    std::vector<float> sine(kFrames);
    for (std::int64_t i = 0; i < kFrames; ++i)
        sine[static_cast<std::size_t>(i)] =
            0.5f * std::sin(2.0f * std::numbers::pi_v<float> * 220.0f * i / static_cast<float>(kAnalysisSampleRate));

    struct Series {
        const char* infoKey;
        const char* valuesKey;
        const char* countKey;
        std::uint64_t bytesPerValue;
    };
    const Series series[] = {
        {"waveInfo", "lowRateWaveSamples", "lowRateTotalNumSamples", 4},
        {"waveInfo", "normalRateWaveSamplesMax", "normalRateTotalNumSamplesMaxMin", 4},
        {"waveInfo", "normalRateWaveSamplesMin", "normalRateTotalNumSamplesMaxMin", 4},
        {"waveColorsInfo", "lowRateWaveColors", "lowRateWaveTotalNumColors", 2},
        {"waveColorsInfo", "normalRateWaveSamplesColors", "normalRateTotalNumSamplesColors", 2},
    };
    MXWaveformProcessor wave;
    MXWaveformColorsProcessor colors;
    for (QOProcessing* p : std::initializer_list<QOProcessing*>{&wave, &colors}) {
        ASSERT_TRUE(p->initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, kFrames, Value()));
        std::map<std::string, Data> expected;
        const char* infoKey = p == &wave ? "waveInfo" : "waveColorsInfo";
        const std::string path = std::string("processors.") + infoKey + ".temporaryProcessedAnalyzeInfo";
        test::feed(*p, kFrames, test::vectorSource(sine), [&](const Value& partial) {
            for (const Series& s : series) {
                if (std::string(s.infoKey) != infoKey) continue;
                const Data& block = partial.dictionaryValue().get(s.valuesKey).dataValue();
                expected[s.valuesKey].insert(expected[s.valuesKey].end(), block.begin(), block.end());
            }
            song->setValueForKeyPath(partial, path);
        });
        const Value published = song->valueForKeyPath(path);
        ASSERT_EQ(published.kind(), Value::Kind::Dictionary);
        for (const Series& s : series) {
            if (std::string(s.infoKey) != infoKey) continue;
            SCOPED_TRACE(s.valuesKey);
            Ref<QOMutableData> buffer = bufferAt(published, s.valuesKey);
            ASSERT_TRUE(buffer != nullptr);
            EXPECT_FALSE(expected[s.valuesKey].empty());
            EXPECT_EQ(buffer->parseToData(), expected[s.valuesKey]);
            EXPECT_EQ(buffer->capacity(), published.dictionaryValue().get(s.countKey).int64Value() *
                                              static_cast<std::int64_t>(s.bytesPerValue));
        }
    }
}

// A decoder may deliver more frames than it announced: the holders keep
// every value of every partial result, in order, with nothing logged, and a
// buffer handed out before the series outgrew it still holds a true prefix.
TEST(SongWaveProcessor, MoreValuesThanTheAnnouncedLengthAreKept) {
    test::LayersInPlace layers(AnalysisLayers::real());
    constexpr std::int64_t kFrames = 200000;
    std::vector<float> noise(kFrames);
    std::uint32_t state = 1;
    for (float& f : noise) {
        state = state * 1664525u + 1013904223u;
        f = static_cast<float>(state >> 8) / static_cast<float>(1u << 24) - 0.5f;
    }
    MXWaveformProcessor wave;
    MXWaveformColorsProcessor colors;
    auto waveHolder = make<SongWaveProcessor>();
    auto colorsHolder = make<SongWaveColorsProcessor>();
    const std::pair<QOProcessing*, SongProcessor*> pairs[] = {{&wave, waveHolder.get()}, {&colors, colorsHolder.get()}};
    for (const auto& [processor, holder] : pairs) {
        // A quarter of the length announced.
        ASSERT_TRUE(processor->initWithAudioFormat(test::analysisFormat(), test::kAnalysisBlock, kFrames / 4, Value()));
        test::LogCapture log;
        std::map<std::string, Data> expected;
        std::map<std::string, Ref<QOMutableData>> first;  // the buffer of each series handed out first
        test::feed(*processor, kFrames, test::vectorSource(noise), [&](const Value& partial) {
            holder->setTemporaryProcessedAnalyzeInfo(partial);
            const Value published = holder->temporaryProcessedAnalyzeInfo();
            ASSERT_EQ(published.kind(), Value::Kind::Dictionary);
            for (const auto& [key, value] : partial.dictionaryValue()) {
                if (value.kind() != Value::Kind::Data || key.find("Wave") == std::string::npos) continue;
                Ref<QOMutableData> buffer = bufferAt(published, key.c_str());
                if (!buffer) continue;
                expected[key].insert(expected[key].end(), value.dataValue().begin(), value.dataValue().end());
                if (!first.contains(key)) first[key] = buffer;
            }
        });
        EXPECT_EQ(log.lines, std::vector<std::string>{});
        const Value published = holder->temporaryProcessedAnalyzeInfo();
        ASSERT_EQ(published.kind(), Value::Kind::Dictionary);
        ASSERT_FALSE(expected.empty());
        int outgrown = 0;
        for (const auto& [key, bytes] : expected) {
            SCOPED_TRACE(key);
            EXPECT_EQ(bufferAt(published, key.c_str())->parseToData(), bytes);
            const Data prefix = first[key]->parseToData();
            if (prefix.size() < bytes.size()) ++outgrown;
            EXPECT_TRUE(std::equal(prefix.begin(), prefix.end(), bytes.begin()));
        }
        EXPECT_GT(outgrown, 0);
    }
}

TEST(SongWaveProcessor, AFailedBufferStopsThePartialResultsForGood) {
    auto floats = [](std::initializer_list<std::uint8_t> b) { return Value(Data(b)); };
    const Value small = Value(Dictionary{{"lowRateWaveSamples", floats({0x3F, 0x80, 0, 0, 0x40, 0, 0, 0})},
                                         {"lowRateTotalNumSamples", Value(std::int64_t{3})}});
    struct Case {
        const char* name;
        std::vector<Value> partials;
        bool lastIsNil;
        std::uint64_t lowRateCount;  // floats held after the last one, when not nil
        std::vector<std::string> log;
    };
    const Case cases[] = {
        {"values accumulate; an odd trailing byte is left out",
         {small, Value(Dictionary{{"lowRateWaveSamples", floats({0x40, 0x40, 0, 0, 0x41})}})},
         false,
         3,
         {}},
        {"values beyond the room move to a larger buffer", {small, small}, false, 4, {}},
        {"no count: room for 50000 values",
         {Value(Dictionary{{"lowRateWaveSamples", floats({0, 0, 0, 0})}})},
         false,
         1,
         {}},
        {"nil passes nil", {small, Value()}, true, 0, {}},
        {"a count no waveform has fails, and later partial results pass nil",
         {Value(Dictionary{{"lowRateTotalNumSamples", Value(std::int64_t{1} << 40)}}), small},
         true,
         0,
         {}},
        {"a negative count fails",
         {Value(Dictionary{{"lowRateTotalNumSamples", Value(std::int64_t{-1})}})},
         true,
         0,
         {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto holder = make<SongWaveProcessor>();
        test::LogCapture log;
        for (const Value& partial : c.partials) holder->setTemporaryProcessedAnalyzeInfo(partial);
        EXPECT_EQ(log.lines, c.log);
        const Value last = holder->temporaryProcessedAnalyzeInfo();
        EXPECT_EQ(last.isNil(), c.lastIsNil);
        if (c.lastIsNil) continue;
        Ref<QOMutableData> lowRate = bufferAt(last, "lowRateWaveSamples");
        ASSERT_TRUE(lowRate != nullptr);
        EXPECT_EQ(lowRate->countOfFloat(), c.lowRateCount);
        EXPECT_EQ(lowRate->floatAtIndex(0), c.lowRateCount == 1 ? 0.0f : 1.0f);
        if (c.partials.size() == 1) {
            EXPECT_EQ(lowRate->capacity(), 50000u * 4u);
        }
        EXPECT_EQ(bufferAt(last, "normalRateWaveSamplesMax")->countOfFloat(),
                  0u);  // detail keys point to their buffers too
    }
}

}  // namespace
}  // namespace mixlo
