// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/SampleRateConverter.h"

#include <soxr.h>

#include <cmath>

namespace mixlo {

namespace {
constexpr const char* kDomain = "SampleRateConverterErrorDomain";
}

std::unique_ptr<SampleRateConverter> SampleRateConverter::create(double inputRate, double outputRate,
                                                                 std::uint32_t channels, Ref<Error>* error) {
    const bool usable = std::isfinite(inputRate) && std::isfinite(outputRate) && inputRate > 0 && outputRate > 0 &&
                        channels > 0 && outputRate / inputRate <= kMaxRatio && inputRate / outputRate <= kMaxRatio;
    if (!usable) {
        setError(error, Error::make(kDomain, 1,
                                    "Unusable sample rates or channel count: " + std::to_string(inputRate) + " Hz to " +
                                        std::to_string(outputRate) + " Hz, " + std::to_string(channels) + " channels"));
        return nullptr;
    }
    soxr_error_t failure = nullptr;
    soxr_io_spec_t io = soxr_io_spec(SOXR_FLOAT32_S, SOXR_FLOAT32_S);
    soxr_quality_spec_t quality = soxr_quality_spec(SOXR_HQ, 0);
    soxr_t handle = soxr_create(inputRate, outputRate, channels, &failure, &io, &quality, nullptr);
    if (!handle || failure) {
        setError(error, Error::make(kDomain, 2, failure ? failure : "Could not create the sample-rate converter"));
        if (handle) soxr_delete(handle);
        return nullptr;
    }
    return std::unique_ptr<SampleRateConverter>(new SampleRateConverter(handle, inputRate, outputRate, channels));
}

SampleRateConverter::SampleRateConverter(soxr* handle, double inputRate, double outputRate, std::uint32_t channels)
    : handle_(handle), inputRate_(inputRate), outputRate_(outputRate), channels_(channels) {}

SampleRateConverter::~SampleRateConverter() { soxr_delete(handle_); }

bool SampleRateConverter::process(const float* const* input, std::size_t inputFrames, std::size_t* inputUsed,
                                  float* const* output, std::size_t outputFrames, std::size_t* outputDone) {
    std::size_t used = 0;
    std::size_t done = 0;
    soxr_error_t failure =
        soxr_process(handle_, input, input ? inputFrames : 0, &used, const_cast<float**>(output), outputFrames, &done);
    if (inputUsed) *inputUsed = used;
    if (outputDone) *outputDone = done;
    return failure == nullptr;
}

void SampleRateConverter::reset() { soxr_clear(handle_); }

}  // namespace mixlo
