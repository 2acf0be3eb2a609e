// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cmath>
#include <cstdint>
#include <initializer_list>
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

// A full-wet body of an engine effect (mix law 0, wet/dry 1, knob depths 0.5,
// no modulation, no start quantisation) with its four values and modes.
PresetBody effectBody(int engineId, std::array<float, 4> values,
                      std::initializer_list<std::pair<std::int32_t, std::int32_t>> modes);
// The facade of an engine id with `body` loaded through a preset file.
std::unique_ptr<TQMixloLib> loadedSlot(int engineId, const PresetBody& body, double rate = kSessionSampleRate);
// Switches the slot on at `bpm` and renders `input` on both channels in host
// blocks of `block` frames from bar position 0; the left output.
std::vector<float> renderSlot(TQMixloLib& slot, const std::vector<float>& input, double bpm = 120, int block = 256);
// Seeded white noise of amplitude `level` around `offset`.
std::vector<float> noise(std::size_t frames, std::uint32_t seed, float level = 1.0f, float offset = 0.0f);

// The file's 32-bit words as `od -An -v -t d4` prints them; a test fails
// when the tool does.
std::vector<std::int32_t> odWords(const std::string& path);
// Whether `cmp` finds the two files the same byte for byte; a test fails when
// the tool cannot compare them.
bool cmpSame(const std::string& a, const std::string& b);

// Fills both channels with a constant.
void fill(std::vector<float>& left, std::vector<float>& right, std::size_t frames, float value);

inline constexpr double kRate = kSessionSampleRate;
// Frames of one beat at 120 BPM, and of one second.
inline constexpr double kBeatAt120 = kSessionSampleRate / 2.0;
inline constexpr std::size_t kSecond = static_cast<std::size_t>(kSessionSampleRate);

}  // namespace mixlo::test
