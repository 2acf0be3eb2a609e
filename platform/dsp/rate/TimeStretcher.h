// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <memory>

namespace RubberBand {
class RubberBandStretcher;
}

namespace mixlo {

// A real-time time stretcher and pitch shifter for non-interleaved stereo, on Rubber Band's real-time engine.
//
// It is driven block by block from one thread (the key-lock worker): ask how
// many input frames the next block needs, hand them over, and fetch what came
// out. Besides the audio it reports how many input frames the output produced
// so far stands for (`consumedInputFrames`), which is what lets the caller
// know the file position of every output frame: the stretcher's own latency
// and start-up delay are hidden, so output frame k of a constant rate r comes
// from input frame k * r.
//
// Not thread-safe: every call, including the factor changes, belongs to the
// thread that processes. Nothing here is meant for the audio render thread.
class TimeStretcher {
public:
    // Faster is Rubber Band's R2 engine, Finer its R3 engine (better on
    // complex material, several times the CPU and twice the latency), and
    // FinerShort the R3 engine with its short analysis window (about the
    // latency of the faster engine).
    enum class Engine { Faster, Finer, FinerShort };
    // The deck's engine: exact pitch and clean partials where the faster
    // engine smears them, at the faster engine's cost and start-up time, so a
    // cue still lands within a slice; the full finer engine takes several
    // slices to prime after a cue.
    static constexpr Engine kDefaultEngine = Engine::FinerShort;

    // Largest block accepted by one block call, in input frames; output of
    // one fetch is bounded by the caller's capacity.
    static constexpr std::uint32_t kMaxBlockFrames = 16384;

    TimeStretcher(double sampleRate, Engine engine = kDefaultEngine);
    ~TimeStretcher();
    TimeStretcher(const TimeStretcher&) = delete;
    TimeStretcher& operator=(const TimeStretcher&) = delete;

    // stretch = output duration / input duration (1 / playback rate); pitch
    // is a frequency factor (2.0 = one octave up). Takes effect for the next
    // block handed over.
    void setStretchAndPitch(double stretch, double pitch);
    double stretch() const { return stretch_; }
    double pitch() const { return pitch_; }

    // Forgets all history: the next output starts exactly at the next input
    // frame handed over, and the consumed-input count restarts at 0.
    void reset();

    // Input frames to hand over for the first block after a reset: enough
    // for that block to produce output already.
    std::uint32_t framesNeededForFirstBlock() const;
    // Input frames to hand over for the next block.
    std::uint32_t framesNeeded() const;

    // One block in a single call: processes n frames of input and fetches
    // up to maxOut frames of output; answers the frames written.
    std::uint32_t processBlock(const float* const* input, std::uint32_t n, float* const* output, std::uint32_t maxOut);

    // The same work split in slices so that the caller can give up between
    // them: takeBlockInput keeps the pointers (they must stay valid until the
    // last process call), then call processCall numberOfProcessCalls() times,
    // then fetchOutput.
    void takeBlockInput(const float* const* input, std::uint32_t n);
    std::uint32_t numberOfProcessCalls() const;
    void processCall();
    std::uint32_t fetchOutput(float* const* output, std::uint32_t maxOut);

    // Input frames represented by all output fetched since the last reset.
    std::int64_t consumedInputFrames() const { return static_cast<std::int64_t>(consumedInput_); }

    Engine engine() const { return engine_; }

private:
    static constexpr std::uint32_t kCallFrames = 512;
    static constexpr int kMaxPendingRates = 32;

    struct RateChange {
        std::int64_t atOutputFrame;
        double inputPerOutput;
    };

    void feed(const float* const* input, std::uint32_t offset, std::uint32_t n);
    void accountOutput(std::uint32_t frames);
    void scheduleRate(double inputPerOutput);
    void padIfNeeded();

    Engine engine_;
    std::unique_ptr<RubberBand::RubberBandStretcher> stretcher_;
    double stretch_ = 1.0;
    double pitch_ = 1.0;

    // Start-up padding is due at the next input; output of the start-up
    // delay still to drop after it.
    bool needsPad_ = true;
    std::uint32_t delayToDrop_ = 0;
    std::uint32_t startDelay_ = 0;

    // Pending block of the sliced form.
    const float* blockInput_[2] = {nullptr, nullptr};
    std::uint32_t blockFrames_ = 0;
    std::uint32_t blockFed_ = 0;

    // Output-to-input mapping: a new stretch reaches the output only after
    // the stretcher's delay, so changes are queued until the output gets there.
    double consumedInput_ = 0.0;
    std::int64_t emittedOutput_ = 0;
    double inputPerOutput_ = 1.0;
    RateChange pending_[kMaxPendingRates];
    int pendingCount_ = 0;

    float* scratch_[2] = {nullptr, nullptr};
    std::unique_ptr<float[]> scratchStore_;
};

}  // namespace mixlo
