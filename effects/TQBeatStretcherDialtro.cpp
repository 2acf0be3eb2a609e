// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQBeatStretcherDialtro.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/ParameterModes.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr int kSineShape = 2;
constexpr float kCaptureBeats = 8.0f;
constexpr float kMaxGrainAtBaseRate = 5512.0f;

// A parameter value made safe for the conversions below (NaN counts as 0).
double unit(float value) { return std::isnan(value) ? 0.0 : std::clamp(static_cast<double>(value), 0.0, 1.0); }

}  // namespace

TQBeatStretcherDialtro::TQBeatStretcherDialtro(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Stretcher");
    const char* names[4] = {"Amount", "Grainsize", "Distance", "Pitch"};
    for (int i = 0; i < 4; ++i) setParameterName(i, names[i]);
    captureSpan_ = static_cast<int>(context_->samplesPerBeat * kCaptureBeats);
    maxGrainLength_ = static_cast<std::uint32_t>(context_->rateRatio * kMaxGrainAtBaseRate);
    restartCapture();
    capturing_ = false;
    const float defaults[4] = {0.5f, 0.7f, 0.2f, 0.5f};
    for (int i = 0; i < 4; ++i) {
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    // Room for the capture at the slowest tempo the engine admits, so that a
    // tempo change on the render thread only moves the used length.
    const std::uint32_t reserve = context_->framesAtSlowestTempo(kCaptureBeats) + maxGrainLength_;
    for (TQSampleBuffer* buffer : {&captureLeft_, &captureRight_}) {
        buffer->reserve(reserve);
        buffer->grow(static_cast<std::uint32_t>(captureSpan_) + maxGrainLength_);
    }
    for (TQSampleBuffer* buffer : {&scratchLeft_, &scratchRight_})
        buffer->grow(static_cast<std::uint32_t>(context_->controlPeriodFrames));
    attachVoices();
    initState();
    join(context_, this);
}

TQBeatStretcherDialtro::~TQBeatStretcherDialtro() { leave(context_, this); }

std::size_t TQBeatStretcherDialtro::reservedBytes() const {
    return sizeof(float) *
           (captureLeft_.capacity() + captureRight_.capacity() + scratchLeft_.capacity() + scratchRight_.capacity());
}

void TQBeatStretcherDialtro::attachVoices() {
    for (Voice& voice : voices_) {
        voice.left = captureLeft_.data();
        voice.right = captureRight_.data();
        voice.window.setLength(static_cast<int>(maxGrainLength_));
        voice.window.setShape(static_cast<int>(voiceShape_));
    }
}

void TQBeatStretcherDialtro::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    const double rate = context_->sampleRate;
    switch (index) {
    case 0:
        amount_ = unit(value);
        break;
    case 1: {
        double frames = rate * 0.005 + unit(value) * (rate * 0.095);
        grainLength_ = std::min(static_cast<std::uint32_t>(frames), maxGrainLength_);
        break;
    }
    case 2:
        grainDistance_ = rate * 0.01 + unit(value) * (rate * 0.09);
        break;
    case 3: {
        double v = unit(parameterValue(3));
        pitchRatio_ = v <= 0.5 ? v + 0.5 : 2.0 * v;
        break;
    }
    }
}

void TQBeatStretcherDialtro::setParameterMode(int index, std::uint32_t mode) {
    // The transient looper builds one of these under its own id: the lists are this effect's.
    if (!modeAccepted(kEngineId, index, mode)) return;
    switch (index) {
    case 0:
        positionMode_ = mode != 0;
        setParameterName(0, positionMode_ ? "Position" : "Amount");
        break;
    case 1:
        windowMode_ = voiceShape_ = mode;
        for (Voice& voice : voices_) voice.window.setShape(static_cast<int>(mode));
        break;
    case 2:
        directionMode_ = mode;
        break;
    }
}

std::uint32_t TQBeatStretcherDialtro::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return positionMode_ ? 1u : 0u;
    case 1:
        return windowMode_;
    case 2:
        return directionMode_;
    default:
        return 0;
    }
}

std::string TQBeatStretcherDialtro::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
        break;
    case 1:
        std::snprintf(text, sizeof text, "%d ms", static_cast<int>(unit(value) * 95.0 + 5.0));
        break;
    case 2:
        std::snprintf(text, sizeof text, "%d ms", static_cast<int>(unit(value) * 90.0 + 10.0));
        break;
    case 3:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(static_cast<float>(unit(value)) * 24.0f - 12.0f));
        break;
    default:
        return {};
    }
    return text;
}

void TQBeatStretcherDialtro::initState() { writePosition_ = 0; }

int TQBeatStretcherDialtro::start() { return restartCapture(); }

int TQBeatStretcherDialtro::restartCapture() {
    capturing_ = true;
    readPosition_ = 0;
    writePosition_ = 0;
    for (Voice& voice : voices_) voice.active = false;
    captureLeft_.clear();
    captureRight_.clear();
    grainCountdown_ = pitchRatio_ > 1.0 ? static_cast<int>((pitchRatio_ - 1.0) * grainLength_ * 0.5) : 0;
    nextVoice_ = 0;
    pingPong_ = false;
    return 1;
}

void TQBeatStretcherDialtro::updateTempoBuffers(bool) {
    const int span = static_cast<int>(context_->samplesPerBeat * kCaptureBeats);
    if (span == captureSpan_) return;
    captureSpan_ = span;
    maxGrainLength_ = static_cast<std::uint32_t>(context_->rateRatio * kMaxGrainAtBaseRate);
    // The reservation covers the slowest tempo; never reach past it.
    const std::uint32_t frames = std::min(static_cast<std::uint32_t>(span) + maxGrainLength_, captureLeft_.capacity());
    captureLeft_.grow(frames);
    captureRight_.grow(frames);
    // The voices keep the shape they were given, whatever the tempo.
    attachVoices();
}

int TQBeatStretcherDialtro::activeVoices() const {
    return static_cast<int>(std::count_if(voices_.begin(), voices_.end(), [](const Voice& v) { return v.active; }));
}

void TQBeatStretcherDialtro::process(float* left, float* right, int frames) {
    // The slot engine never passes more than a control period; a longer block
    // is taken as several, so the scratch buffers always suffice.
    const int piece = static_cast<int>(scratchLeft_.capacity());
    for (int at = 0; at < frames; at += piece) processPiece(left + at, right + at, std::min(piece, frames - at));
}

void TQBeatStretcherDialtro::capture(const float* left, const float* right, int frames) {
    const int last = captureSpan_ + static_cast<int>(maxGrainLength_) - 1;
    const int room = static_cast<int>(captureLeft_.capacity()) - writePosition_;
    float* outLeft = captureLeft_.data() + writePosition_;
    float* outRight = captureRight_.data() + writePosition_;
    for (int i = 0; i < frames && i < room; ++i) {
        outLeft[i] = left[i];
        outRight[i] = right[i];
        if (writePosition_ + i + 1 >= last) {
            writePosition_ += i + 1;
            capturing_ = false;
            return;
        }
    }
    writePosition_ += frames;
}

void TQBeatStretcherDialtro::scheduleGrain(int frames) {
    grainCountdown_ -= frames;
    if (grainCountdown_ >= 0) return;

    const bool backward = directionMode_ == 2 ? pingPong_ : directionMode_ != 0;
    const double length = grainLength_;
    double start = readPosition_;
    bool grain = true;
    if (capturing_) {
        if (pitchRatio_ > 1.0) {
            const double lead = backward ? length
                                         : static_cast<double>(static_cast<int>(length - length / pitchRatio_));
            const double ahead = (writePosition_ - frames) - readPosition_;
            if (ahead <= lead) {
                grain = readPosition_ > lead;
                start = readPosition_ - lead;
            }
        } else if (backward) {
            const double ahead = writePosition_ - readPosition_;
            if (ahead <= length) {
                grain = readPosition_ > length;
                start = readPosition_ - length;
            }
        }
    }
    if (!grain || start < 0) return;

    Voice& voice = voices_[static_cast<std::size_t>(nextVoice_)];
    if (!voice.active) {
        voice.length = grainLength_;
        voice.window.setLength(static_cast<int>(grainLength_));
        const auto ratio = static_cast<float>(pitchRatio_);
        voice.rate = backward ? -ratio : ratio;
        voice.startPosition = static_cast<float>(start);
        voice.phase = backward ? length - 1.0 : 0.0;
        voice.active = true;
    }
    nextVoice_ = (nextVoice_ + 1) % kVoiceCount;
    grainCountdown_ = static_cast<int>(std::clamp(grainDistance_ + grainCountdown_, -1e9, 1e9));
    pingPong_ = !pingPong_;
}

void TQBeatStretcherDialtro::processPiece(float* left, float* right, int frames) {
    if (frames <= 0) return;
    if (capturing_) capture(left, right, frames);
    scheduleGrain(frames);

    bool first = true;
    for (Voice& voice : voices_) {
        if (!voice.active) continue;
        if (first) {
            voice.render(left, right, frames);
            first = false;
            continue;
        }
        float* extraLeft = scratchLeft_.data();
        float* extraRight = scratchRight_.data();
        voice.render(extraLeft, extraRight, frames);
        for (int i = 0; i < frames; ++i) {
            left[i] += extraLeft[i];
            right[i] += extraRight[i];
        }
    }
    if (first) {
        std::fill(left, left + frames, 0.0f);
        std::fill(right, right + frames, 0.0f);
    }

    if (positionMode_) {
        if (!positionApplied_ || static_cast<double>(lastPosition_) != amount_) {
            readPosition_ = amount_ * std::min(writePosition_, captureSpan_);
            lastPosition_ = static_cast<float>(amount_);
            positionApplied_ = true;
        }
    } else {
        readPosition_ += frames * (1.0 - amount_);
    }
    if (readPosition_ >= captureSpan_) readPosition_ -= captureSpan_;
}

void TQBeatStretcherDialtro::Voice::render(float* outLeft, float* outRight, int frames) {
    const float* table = window.table();
    const double scale = window.inverseLength() * 255.0;
    const double windowStart = window.start();
    for (int i = 0; i < frames; ++i) {
        const double p = startPosition + phase;
        const auto k = static_cast<std::size_t>(p);
        const double f = p - static_cast<double>(k);
        const float sl = left[k] + static_cast<float>(f * static_cast<double>(left[k + 1] - left[k]));
        const float sr = right[k] + static_cast<float>(f * static_cast<double>(right[k + 1] - right[k]));
        const double w = scale * (phase - windowStart);
        const auto j = static_cast<std::size_t>(w);
        const float envelope = table[j] + (table[j + 1] - table[j]) * static_cast<float>(w - static_cast<double>(j));
        outLeft[i] = sl * envelope;
        outRight[i] = sr * envelope;
        phase += rate;
        if (phase >= length || phase < 0) {
            active = false;
            std::fill(outLeft + i, outLeft + frames, 0.0f);
            std::fill(outRight + i, outRight + frames, 0.0f);
            return;
        }
    }
}

}  // namespace mixlo
