// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "effects/TQEffect.h"
#include "effects/TQGrainWindow.h"
#include "effects/TQSampleBuffer.h"

namespace mixlo {

// Granular time-stretcher: on every switch-on it captures eight beats (plus
// one maximum grain) of the input and from then on plays only overlapping
// windowed grains read out of that capture, at a pitch ratio of 0.5..2, with
// a read position that crawls through the capture (Amount) or is placed by
// the parameter (Position). Grains run forward, backward or alternately.
class TQBeatStretcherDialtro : public TQEffect, public TQBPMChangeInterface {
public:
    static constexpr int kEngineId = 4;
    static constexpr int kVoiceCount = 10;

    TQBeatStretcherDialtro(int engineId, TQSystemInfo* context);
    ~TQBeatStretcherDialtro() override;

    void process(float* left, float* right, int frames) override;
    void setParameter(int index, float value) override;
    void setParameterMode(int index, std::uint32_t mode) override;
    std::uint32_t getParameterMode(int index) const override;
    void initState() override;
    void updateTempoBuffers(bool tempoChanged) override;
    int start() override;
    std::string getParameterText(int index, float value) const override;
    void tempoChanged() override { updateTempoBuffers(true); }

    // Starts a new capture from the next block.
    int restartCapture();

    std::uint32_t grainLength() const { return grainLength_; }
    double grainDistance() const { return grainDistance_; }
    double pitchRatio() const { return pitchRatio_; }
    double readPosition() const { return readPosition_; }
    int writePosition() const { return writePosition_; }
    int captureSpan() const { return captureSpan_; }
    std::uint32_t maxGrainLength() const { return maxGrainLength_; }
    int grainCountdown() const { return grainCountdown_; }
    bool capturing() const { return capturing_; }
    int activeVoices() const;
    // Bytes of sample storage this instance reserved at construction.
    std::size_t reservedBytes() const;

private:
    struct Voice {
        TQGrainWindow window;
        const float* left = nullptr;
        const float* right = nullptr;
        double startPosition = 0;
        double phase = 0;
        double rate = 1;
        std::uint32_t length = 0;
        bool active = false;
        void render(float* outLeft, float* outRight, int frames);
    };

    void processPiece(float* left, float* right, int frames);
    void capture(const float* left, const float* right, int frames);
    void scheduleGrain(int frames);
    void attachVoices();

    double amount_ = 0.5;
    std::uint32_t grainLength_ = 0;
    double grainDistance_ = 0;
    double pitchRatio_ = 1;
    std::uint32_t windowMode_ = 0;
    std::uint32_t voiceShape_ = 2;  // the shape the voices play: Sine until a window mode arrives
    std::uint32_t directionMode_ = 0;
    bool positionMode_ = false;
    bool pingPong_ = false;

    int captureSpan_ = 0;
    std::uint32_t maxGrainLength_ = 0;
    TQSampleBuffer captureLeft_, captureRight_;
    TQSampleBuffer scratchLeft_, scratchRight_;
    int writePosition_ = 0;
    bool capturing_ = false;
    double readPosition_ = 0;
    float lastPosition_ = 0;
    bool positionApplied_ = false;
    int grainCountdown_ = 0;
    int nextVoice_ = 0;
    std::array<Voice, kVoiceCount> voices_;
};

}  // namespace mixlo
