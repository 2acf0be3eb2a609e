// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

#include "platform/runtime/Error.h"

struct soxr;

namespace mixlo {

// Streaming sample-rate conversion of planar 32-bit float audio. Output is
// aligned with the input (the filter delay is taken care of), so converting
// a whole signal yields its duration at the new rate.
class SampleRateConverter {
public:
    // The largest step between rates, either way: beyond it the filter's
    // memory grows with the ratio, and no real conversion needs it.
    static constexpr double kMaxRatio = 256.0;

    // Fails with an error when the rates or channel count are unusable: a
    // rate that is not a positive finite number, or rates further apart
    // than kMaxRatio.
    static std::unique_ptr<SampleRateConverter> create(double inputRate, double outputRate, std::uint32_t channels,
                                                       Ref<Error>* error);
    ~SampleRateConverter();
    SampleRateConverter(const SampleRateConverter&) = delete;
    SampleRateConverter& operator=(const SampleRateConverter&) = delete;

    // Consumes up to inputFrames from input[channel] (null input: the end of
    // the stream, flushing what the filter holds) and writes up to
    // outputFrames into output[channel]. Reports frames consumed and produced.
    bool process(const float* const* input, std::size_t inputFrames, std::size_t* inputUsed, float* const* output,
                 std::size_t outputFrames, std::size_t* outputDone);

    // Forgets all filter state and buffered input, as at creation.
    void reset();

    double ratio() const { return outputRate_ / inputRate_; }
    std::uint32_t channels() const { return channels_; }

private:
    SampleRateConverter(soxr* handle, double inputRate, double outputRate, std::uint32_t channels);

    soxr* handle_;
    double inputRate_;
    double outputRate_;
    std::uint32_t channels_;
};

}  // namespace mixlo
