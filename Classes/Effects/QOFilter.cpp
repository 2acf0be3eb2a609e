// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOFilter.h"

#include <algorithm>
#include <cmath>

#include "Classes/Effects/FilterKnob.h"
#include "Classes/Effects/QOAbstractFX.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOFilter, MXAbstractProcessingUnit) {
    using T = QOFilter;
    builder.property("parameterValue", &T::parameterValue, &T::setParameterValue);
    builder.property("enabled", &T::enabled, &T::setEnabled);
}

QOFilter::QOFilter(const StreamFormat& format, std::uint32_t maxFramesToRender)
    : MXAbstractProcessingUnit(format, maxFramesToRender),
      lowPass_(SweptFilter::Kind::LowPass, format.sampleRate),
      highPass_(SweptFilter::Kind::HighPass, format.sampleRate),
      scratch_(static_cast<std::size_t>(maxFramesToRender) * 4, 0.0f) {
    apply(0.5f);
    lowPass_.set(lowPassCutoff_, FilterKnob::qualityForBoost(FilterKnob::boostDb(lowPassCutoff_)));
    highPass_.set(highPassCutoff_, FilterKnob::qualityForBoost(FilterKnob::boostDb(highPassCutoff_)));
}

void QOFilter::setParameterValue(float position) {
    if (std::isfinite(position)) requested_.store(std::clamp(position, 0.0f, 1.0f), std::memory_order_relaxed);
}

void QOFilter::apply(float position) {
    applied_ = position;
    lowPassCutoff_ = FilterKnob::lowPassCutoff(FilterKnob::lowPassAmount(position));
    highPassCutoff_ = FilterKnob::highPassCutoff(FilterKnob::highPassAmount(position));
}

std::int32_t QOFilter::processBuffer(AudioBufferList* buffer, std::uint32_t numFrames, std::uint32_t* actionFlags,
                                     const AudioTimeStamp* timeStamp, std::uint32_t* renderProcessFlags) {
    if (numFrames > maxFramesToRender()) return -1;
    const std::int32_t status = pullInput(buffer, numFrames, actionFlags, timeStamp, renderProcessFlags);
    if (!enabled()) return status;
    const float position = requested_.load(std::memory_order_relaxed);
    if (position != applied_) apply(position);

    const std::uint32_t count = std::min<std::uint32_t>(buffer->numberBuffers, StereoBiquad::kMaxChannels);
    const std::size_t stride = maxFramesToRender();
    float* low[StereoBiquad::kMaxChannels] = {};
    float* high[StereoBiquad::kMaxChannels] = {};
    for (std::uint32_t c = 0; c < count; ++c) {
        low[c] = scratch_.data() + c * stride;
        high[c] = scratch_.data() + (2 + c) * stride;
        std::copy_n(buffer->channel(c), numFrames, low[c]);
        std::copy_n(buffer->channel(c), numFrames, high[c]);
    }
    lowPass_.process(low, count, numFrames, lowPassCutoff_,
                     FilterKnob::qualityForBoost(FilterKnob::boostDb(lowPassCutoff_)));
    highPass_.process(high, count, numFrames, highPassCutoff_,
                      FilterKnob::qualityForBoost(FilterKnob::boostDb(highPassCutoff_)));

    const Side side = position < 0.5f ? Side::LowPass : position > 0.5f ? Side::HighPass : Side::None;
    auto signal = [&](Side s, std::uint32_t c) -> const float* {
        return s == Side::LowPass ? low[c] : s == Side::HighPass ? high[c] : buffer->channel(c);
    };
    for (std::uint32_t c = 0; c < count; ++c) {
        float* out = buffer->channel(c);
        const float* to = signal(side, c);
        if (side == side_) {
            if (to != out) std::copy_n(to, numFrames, out);
            continue;
        }
        const float* from = signal(side_, c);
        for (std::uint32_t i = 0; i < numFrames; ++i) {
            const float t = static_cast<float>(i + 1) / static_cast<float>(numFrames);
            out[i] = from[i] * (1.0f - t) + to[i] * t;
        }
    }
    side_ = side;
    if (side != Side::None && renderProcessFlags) *renderProcessFlags |= kRenderProcessEffectActive;
    return status;
}

}  // namespace mixlo
