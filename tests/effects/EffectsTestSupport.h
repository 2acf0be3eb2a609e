// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cmath>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQEffect.h"
#include "effects/TQMixloLib.h"
#include "platform/audio/AudioTypes.h"

namespace mixlo::test {

// An effect that records what the slot engine does to it and passes its
// input through unchanged.
class RecordingEffect : public TQEffect {
public:
    struct Log {
        std::vector<int> pieces;                // frames of every process call
        std::vector<std::int64_t> pieceStarts;  // stream frame of each piece
        std::int64_t blockStart = 0;            // set by the test before each host block
        float blockPosition = 0;                // the bar position of that block
        int starts = 0, stops = 0, glides = 0;
        std::vector<std::pair<int, std::uint32_t>> modeCalls;
        std::vector<float> fadesSeen;
    };
    RecordingEffect(int engineId, TQSystemInfo* context, Log* log) : TQEffect(engineId, 4, context), log_(log) {}
    void process(float*, float*, int frames) override {
        log_->pieces.push_back(frames);
        double offset = (static_cast<double>(context_->beatPosition) - log_->blockPosition) * context_->samplesPerBeat;
        log_->pieceStarts.push_back(log_->blockStart + std::llround(offset));
    }
    int start() override { return ++log_->starts, 1; }
    void stop() override { ++log_->stops; }
    void updateGlides() override { ++log_->glides; }
    void setParameterMode(int index, std::uint32_t mode) override { log_->modeCalls.emplace_back(index, mode); }

private:
    Log* log_;
};

// The log the next slot made by `makeRecordingSlot` writes to.
RecordingEffect::Log& recordingLog();
std::unique_ptr<TQMixloLib> makeRecordingSlot(int engineId = 24);

// A valid multi-mode filter preset body of the given version.
PresetBody filterBody(std::int32_t version = kPresetLastVersion);

// Fills both channels with a constant.
void fill(std::vector<float>& left, std::vector<float>& right, std::size_t frames, float value);

inline constexpr double kRate = kSessionSampleRate;
// Frames of one beat at 120 BPM, and of one second.
inline constexpr double kBeatAt120 = kSessionSampleRate / 2.0;
inline constexpr std::size_t kSecond = static_cast<std::size_t>(kSessionSampleRate);

}  // namespace mixlo::test
