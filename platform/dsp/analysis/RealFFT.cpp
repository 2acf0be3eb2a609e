// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/RealFFT.h"

#include <fftw3.h>

#include <cstring>
#include <map>
#include <mutex>

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

constexpr const char* kDomain = "RealFFTErrorDomain";

}  // namespace

struct RealFFT::Plan {
    fftwf_plan plan;
};

std::unique_ptr<RealFFT> RealFFT::create(std::size_t size, Ref<Error>* error) {
    if (size < 2 || size % 2 != 0 || size > kMaxSize) {
        setError(error, Error::make(kDomain, 1, "Unsupported transform size " + std::to_string(size)));
        return nullptr;
    }
    const Plan* plan = nullptr;
    {
        // Plans live for the process: a handful of sizes are ever used, and
        // executing a plan needs no lock while making one does.
        struct Planner {
            std::mutex lock;
            std::map<std::size_t, Plan> bySize;  // one plan per size
        };
        Planner& planner = SharedInstance<Planner>::get();
        std::lock_guard<std::mutex> guard(planner.lock);
        auto& plans = planner.bySize;
        auto it = plans.find(size);
        if (it == plans.end()) {
            float* in = fftwf_alloc_real(size);
            fftwf_complex* out = fftwf_alloc_complex(size / 2 + 1);
            fftwf_plan made = (in && out) ? fftwf_plan_dft_r2c_1d(static_cast<int>(size), in, out, FFTW_ESTIMATE)
                                          : nullptr;
            fftwf_free(in);
            fftwf_free(out);
            if (!made) {
                setError(error, Error::make(kDomain, 2, "Unable to plan a transform of size " + std::to_string(size)));
                return nullptr;
            }
            it = plans.emplace(size, Plan{made}).first;
        }
        plan = &it->second;
    }
    return std::unique_ptr<RealFFT>(new RealFFT(size, plan));
}

RealFFT::RealFFT(std::size_t size, const Plan* plan)
    : size_(size), plan_(plan), input_(fftwf_alloc_real(size)), output_(fftwf_alloc_complex(size / 2 + 1)) {}

RealFFT::~RealFFT() {
    fftwf_free(input_);
    fftwf_free(output_);
}

void RealFFT::forward(const float* input, float* real, float* imag) {
    // The new-array interface needs arrays aligned as at planning: both are
    // ours, from FFTW's own allocator, like the planning arrays were.
    std::memcpy(input_, input, size_ * sizeof(float));
    auto* out = static_cast<fftwf_complex*>(output_);
    fftwf_execute_dft_r2c(plan_->plan, input_, out);
    for (std::size_t k = 0; k < binCount(); ++k) {
        real[k] = out[k][0];
        imag[k] = out[k][1];
    }
}

}  // namespace mixlo
