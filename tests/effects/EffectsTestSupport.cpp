// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/effects/EffectsTestSupport.h"

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <cstdio>
#include <cstdlib>
#include <sstream>

#include "effects/EffectFactory.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

RecordingEffect::Log& recordingLog() {
    static RecordingEffect::Log log;
    return log;
}

std::unique_ptr<TQMixloLib> makeRecordingSlot(int engineId) {
    recordingLog() = {};
    return TQMixloLib::create(engineId, kRate, [](int id, TQSystemInfo* context) -> std::unique_ptr<TQEffect> {
        return std::make_unique<RecordingEffect>(id, context, &recordingLog());
    });
}

std::vector<std::int32_t> odWords(const std::string& path) {
    const std::string command = "od -An -v -t d4 '" + path + "'";
    FILE* pipe = popen(command.c_str(), "r");
    if (!pipe) {
        ADD_FAILURE() << "od is needed";
        return {};
    }
    std::string text;
    char buffer[4096];
    while (std::size_t n = std::fread(buffer, 1, sizeof buffer, pipe)) text.append(buffer, n);
    EXPECT_EQ(pclose(pipe), 0) << command;
    std::istringstream words(text);
    std::vector<std::int32_t> dumped;
    for (std::int64_t w; words >> w;) dumped.push_back(static_cast<std::int32_t>(w));
    return dumped;
}

bool cmpSame(const std::string& a, const std::string& b) {
    const int status = std::system(("cmp -s '" + a + "' '" + b + "'").c_str());
    const int code = status != -1 && WIFEXITED(status) ? WEXITSTATUS(status) : -1;
    // 0: the same; 1: they differ; anything else: cmp could not compare them.
    EXPECT_TRUE(code == 0 || code == 1) << "cmp is needed; it answered " << code;
    return code == 0;
}

PresetBody filterBody(std::int32_t version) {
    PresetBody body;
    body.version = version;
    body.effectId = 24;
    body.baseValues = {0.5f, 0.5f, 0.5f, 0.5f, 1.0f};
    body.knobDepths = {0.5f, 0.5f, 0.5f, 0.5f, 0.5f};
    body.mixLaw = 0;
    body.modeCount = 2;
    body.modes[0] = {2, 1};
    body.modes[1] = {0, 4};
    body.startQuantise = 0;
    body.name = "Fixture";
    return body;
}

PresetBody effectBody(int engineId, std::array<float, 4> values,
                      std::initializer_list<std::pair<std::int32_t, std::int32_t>> modes) {
    PresetBody body;
    body.effectId = engineId;
    body.baseValues = {values[0], values[1], values[2], values[3], 1.0f};
    body.mixLaw = 0;
    body.startQuantise = 0;
    for (auto mode : modes) body.modes[static_cast<std::size_t>(body.modeCount++)] = mode;
    return body;
}

std::unique_ptr<TQMixloLib> loadedSlot(int engineId, const PresetBody& body, double rate) {
    TempFolder folder;
    EXPECT_TRUE(writePresetFile(folder / "fixture.tqx", {}, body));
    auto slot = TQMixloLib::create(engineId, rate, createEffect);
    EXPECT_EQ(slot->loadPreset(folder / "fixture.tqx"), kPresetLoaded);
    return slot;
}

std::vector<float> renderSlot(TQMixloLib& slot, const std::vector<float>& input, double bpm, int block) {
    slot.setBPM(bpm);
    slot.setActive(true);
    std::vector<float> left = input, right = input;
    const double samplesPerBeat = slot.context().samplesPerBeat;
    for (std::size_t at = 0; at < left.size(); at += static_cast<std::size_t>(block)) {
        int n = static_cast<int>(std::min<std::size_t>(static_cast<std::size_t>(block), left.size() - at));
        double bar = std::fmod(static_cast<double>(at) / samplesPerBeat, 4.0);
        slot.process(left.data() + at, right.data() + at, n, bar);
    }
    return left;
}

std::vector<float> noise(std::size_t frames, std::uint32_t seed, float level, float offset) {
    std::vector<float> out(frames);
    for (float& x : out) {
        seed = seed * 1664525u + 1013904223u;
        x = offset + level * (static_cast<float>(seed >> 8) / 8388608.0f - 1.0f);
    }
    return out;
}

void fill(std::vector<float>& left, std::vector<float>& right, std::size_t frames, float value) {
    left.assign(frames, value);
    right.assign(frames, value);
}

}  // namespace mixlo::test
