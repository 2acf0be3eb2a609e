// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <memory>

#include "platform/runtime/Error.h"

namespace mixlo {

// Forward transform of real single-precision frames of one fixed even size N
// into the N/2 + 1 complex bins 0 (DC) ... N/2 (Nyquist). Unscaled: a full
// scale sine of bin k gives a magnitude of N/2 there.
//
// Plans are shared by every transform of one size and made once, under one
// process-wide lock (planning is the one part of FFTW that is not thread
// safe), deterministically, without wisdom files. One RealFFT is used by one
// thread at a time; several may run at once.
class RealFFT {
public:
    static constexpr std::size_t kMaxSize = std::size_t{1} << 20;

    // Fails for sizes below 2, odd sizes, sizes above kMaxSize, or when FFTW
    // cannot make a plan.
    static std::unique_ptr<RealFFT> create(std::size_t size, Ref<Error>* error);
    ~RealFFT();
    RealFFT(const RealFFT&) = delete;
    RealFFT& operator=(const RealFFT&) = delete;

    std::size_t size() const { return size_; }
    std::size_t binCount() const { return size_ / 2 + 1; }

    // Transforms size() values of input; real and imag each receive
    // binCount() values.
    void forward(const float* input, float* real, float* imag);

private:
    struct Plan;
    RealFFT(std::size_t size, const Plan* plan);

    std::size_t size_;
    const Plan* plan_;
    float* input_;
    void* output_;
};

}  // namespace mixlo
