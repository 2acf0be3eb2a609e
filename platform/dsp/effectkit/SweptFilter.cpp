// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/effectkit/SweptFilter.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

namespace {
constexpr std::uint32_t kStepFrames = 16;
}

BiquadCoefficients SweptFilter::design(double cutoff, double quality) const {
    return kind_ == Kind::LowPass ? Cookbook::lowPass(cutoff, quality, sampleRate_)
                                  : Cookbook::highPass(cutoff, quality, sampleRate_);
}

void SweptFilter::set(double cutoff, double quality) {
    cutoff_ = cutoff;
    quality_ = quality;
    filter_.setCoefficients(design(cutoff, quality));
}

void SweptFilter::process(float* const* channels, std::uint32_t channelCount, std::uint32_t frames, double cutoff,
                          double quality) {
    if (cutoff == cutoff_ && quality == quality_) {
        filter_.process(channels, channelCount, frames, filter_.coefficients());
        return;
    }
    const double fromCutoff = cutoff_, fromQuality = quality_;
    float* at[StereoBiquad::kMaxChannels] = {};
    for (std::uint32_t done = 0; done < frames;) {
        const std::uint32_t n = std::min(kStepFrames, frames - done);
        done += n;
        const double t = static_cast<double>(done) / frames;
        const bool last = done == frames;
        const double c = last ? cutoff : fromCutoff * std::pow(cutoff / fromCutoff, t);
        const double q = last ? quality : fromQuality * std::pow(quality / fromQuality, t);
        for (std::uint32_t ch = 0; ch < std::min(channelCount, StereoBiquad::kMaxChannels); ++ch)
            at[ch] = channels[ch] + (done - n);
        filter_.process(at, channelCount, n, design(c, q));
    }
    cutoff_ = cutoff;
    quality_ = quality;
}

}  // namespace mixlo
