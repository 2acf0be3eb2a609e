// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/effects/EffectsTestSupport.h"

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

void fill(std::vector<float>& left, std::vector<float>& right, std::size_t frames, float value) {
    left.assign(frames, value);
    right.assign(frames, value);
}

}  // namespace mixlo::test
