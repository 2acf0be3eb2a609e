// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/LoudnessMeter.h"

#include <ebur128.h>

#include <cfloat>
#include <cmath>
#include <string>
#include <vector>

namespace mixlo {

const float LoudnessMeter::kSilenceLoudness = static_cast<float>(10.0 * std::log10(FLT_MIN) - 0.691);

namespace {

constexpr const char* kDomain = "LoudnessMeterErrorDomain";
constexpr std::size_t kMaxBlock = std::size_t{1} << 20;

class Ebur128Meter final : public LoudnessMeter {
public:
    Ebur128Meter(ebur128_state* state, std::uint32_t channels, std::size_t maxFrames)
        : state_(state), channels_(channels), maxFrames_(maxFrames), interleaved_(maxFrames * channels) {}
    ~Ebur128Meter() override { ebur128_destroy(&state_); }

    void process(const float* const* channels, std::size_t frames) override {
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t n = std::min(maxFrames_, frames - done);
            for (std::uint32_t c = 0; c < channels_; ++c) {
                const float* source = channels[c] + done;
                for (std::size_t i = 0; i < n; ++i) interleaved_[i * channels_ + c] = source[i];
            }
            ebur128_add_frames_float(state_, interleaved_.data(), n);
            done += n;
        }
    }

    float integratedLoudness() const override {
        double lufs = -HUGE_VAL;
        if (ebur128_loudness_global(state_, &lufs) != EBUR128_SUCCESS || !std::isfinite(lufs)) return kSilenceLoudness;
        return static_cast<float>(lufs);
    }

    float loudnessRange() const override {
        double lu = 0.0;
        if (ebur128_loudness_range(state_, &lu) != EBUR128_SUCCESS || !std::isfinite(lu)) return 0.0f;
        return static_cast<float>(lu);
    }

    std::uint32_t channelCount() const override { return channels_; }

private:
    ebur128_state* state_;
    std::uint32_t channels_;
    std::size_t maxFrames_;
    std::vector<float> interleaved_;
};

}  // namespace

std::unique_ptr<LoudnessMeter> makeLoudnessMeter(double sampleRate, std::uint32_t channels,
                                                 std::size_t maxFramesPerBlock, Ref<Error>* error) {
    if (!std::isfinite(sampleRate) || sampleRate < 16.0 || sampleRate > 2822400.0) {
        setError(error, Error::make(kDomain, 1, "Unsupported sample rate " + std::to_string(sampleRate)));
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        setError(error, Error::make(kDomain, 2, "Unsupported channel count " + std::to_string(channels)));
        return nullptr;
    }
    if (maxFramesPerBlock == 0 || maxFramesPerBlock > kMaxBlock) {
        setError(error, Error::make(kDomain, 3, "Unsupported block size " + std::to_string(maxFramesPerBlock)));
        return nullptr;
    }
    ebur128_state* state =
        ebur128_init(channels, static_cast<unsigned long>(std::lround(sampleRate)), EBUR128_MODE_I | EBUR128_MODE_LRA);
    if (!state) {
        setError(error, Error::make(kDomain, 4, "Unable to create the loudness meter"));
        return nullptr;
    }
    return std::make_unique<Ebur128Meter>(state, channels, maxFramesPerBlock);
}

}  // namespace mixlo
