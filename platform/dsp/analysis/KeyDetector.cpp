// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/KeyDetector.h"

#include <algorithm>
#include <mutex>
#include <string>
#include <vector>

#include "dsp/keydetection/GetKeyMode.h"
#include "platform/audio/AudioTypes.h"
#include "platform/dsp/SampleRateConverter.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {

constexpr const char* kDomain = "KeyDetectorErrorDomain";
// The key estimator's analysis rate: its profiles are tuned for the session rate.
constexpr double kEstimatorRate = kSessionSampleRate;
constexpr float kTuningFrequency = 440.0f;
// Seconds of chroma the estimator averages: longer than any stretch the
// analysis judges at once, so the judgement covers all of it.
constexpr double kChromaAverageSeconds = 60.0;
constexpr double kMedianAverageSeconds = 10.0;
constexpr std::size_t kScratchFrames = 4096;

// The estimator rotates static profile tables in place while it processes a
// block, so no two estimators may run at once anywhere in the process.
struct EstimatorLock {
    std::mutex lock;
};
std::mutex& estimatorLock() { return SharedInstance<EstimatorLock>::get().lock; }

class ChromaKeyDetector final : public KeyDetector {
public:
    ChromaKeyDetector(std::uint32_t channels, std::unique_ptr<SampleRateConverter> converter)
        : channels_(channels), converter_(std::move(converter)) {
        std::lock_guard<std::mutex> guard(estimatorLock());
        estimator_ = std::make_unique<GetKeyMode>(static_cast<int>(kEstimatorRate), kTuningFrequency,
                                                  kChromaAverageSeconds, kMedianAverageSeconds);
        block_.reserve(estimator_->getBlockSize());
        mono_.resize(kScratchFrames);
        if (converter_) resampled_.resize(static_cast<std::size_t>(kScratchFrames * converter_->ratio()) + 64);
    }

    ~ChromaKeyDetector() override {
        std::lock_guard<std::mutex> guard(estimatorLock());
        estimator_.reset();
    }

    void process(const float* const* channels, std::size_t frames) override {
        if (finished_) return;
        std::size_t done = 0;
        while (done < frames) {
            const std::size_t n = std::min(kScratchFrames, frames - done);
            for (std::size_t i = 0; i < n; ++i) {
                float s = 0.0f;
                for (std::uint32_t c = 0; c < channels_; ++c) s += channels[c][done + i];
                mono_[i] = s / static_cast<float>(channels_);
            }
            convertAndAppend(mono_.data(), n);
            done += n;
        }
    }

    std::optional<Result> finish() override {
        if (finished_) return std::nullopt;
        if (converter_) convertAndAppend(nullptr, 0);
        finished_ = true;
        if (blocksJudged_ == 0) return std::nullopt;

        // The strengths are correlations (-1 ... 1) of the averaged chroma
        // with each key's profile, C major first; only positive ones count as
        // evidence for a key.
        const double* strengths = estimator_->getKeyStrengths();
        Result result;
        double total = 0.0;
        for (int k = 0; k < kKeyCount; ++k) total += std::max(0.0, strengths[k]);
        if (total <= 0.0) return result;
        float best = 0.0f;
        for (int k = 0; k < kKeyCount; ++k) {
            const int key = ourKeyForEstimatorKey(k);
            result.probabilities[static_cast<std::size_t>(key)] =
                static_cast<float>(std::max(0.0, strengths[k]) / total);
        }
        for (int key = 0; key < kKeyCount; ++key) {
            if (result.probabilities[static_cast<std::size_t>(key)] > best) {
                best = result.probabilities[static_cast<std::size_t>(key)];
                result.key = key;
            }
        }
        return result;
    }

private:
    // The estimator's order: C major, C sharp major ... B major, then the
    // minors from C the same way. Ours starts each mode at A.
    static int ourKeyForEstimatorKey(int k) {
        const int mode = k / 12;
        const int tonic = k % 12;
        return mode * 12 + (tonic + 3) % 12;
    }

    // Null mono flushes the converter at the end of the stream.
    void convertAndAppend(const float* mono, std::size_t frames) {
        if (!converter_) {
            append(mono, frames);
            return;
        }
        float* output[1] = {resampled_.data()};
        std::size_t used = 0;
        for (;;) {
            const float* input[1] = {mono ? mono + used : nullptr};
            std::size_t consumed = 0;
            std::size_t produced = 0;
            if (!converter_->process(mono ? input : nullptr, frames - used, &consumed, output, resampled_.size(),
                                     &produced))
                return;
            append(resampled_.data(), produced);
            used += consumed;
            if (produced == 0 && (consumed == 0 || !mono)) return;
            if (mono && used >= frames) return;
        }
    }

    void append(const float* samples, std::size_t count) {
        const std::size_t blockSize = estimator_->getBlockSize();
        for (std::size_t i = 0; i < count; ++i) {
            block_.push_back(samples[i]);
            if (block_.size() == blockSize) {
                std::lock_guard<std::mutex> guard(estimatorLock());
                estimator_->process(block_.data());
                block_.clear();
                ++blocksJudged_;
            }
        }
    }

    std::uint32_t channels_;
    std::unique_ptr<SampleRateConverter> converter_;
    std::unique_ptr<GetKeyMode> estimator_;
    std::vector<double> block_;
    std::vector<float> mono_;
    std::vector<float> resampled_;
    std::size_t blocksJudged_ = 0;
    bool finished_ = false;
};

}  // namespace

std::unique_ptr<KeyDetector> makeKeyDetector(double sampleRate, std::uint32_t channels, Ref<Error>* error) {
    if (channels < 1 || channels > 2) {
        setError(error, Error::make(kDomain, 1, "Unsupported channel count " + std::to_string(channels)));
        return nullptr;
    }
    std::unique_ptr<SampleRateConverter> converter;
    if (sampleRate != kEstimatorRate) {
        converter = SampleRateConverter::create(sampleRate, kEstimatorRate, 1, error);
        if (!converter) return nullptr;
    }
    return std::make_unique<ChromaKeyDetector>(channels, std::move(converter));
}

}  // namespace mixlo
