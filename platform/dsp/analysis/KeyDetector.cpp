// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/KeyDetector.h"

#include <algorithm>
#include <cmath>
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

// How much each scale degree (from the tonic, in semitones) weighs in a key,
// as measured on the chroma of recorded music rather than on listeners'
// ratings: harmonics that fall on the fifth and third are already in them.
// The estimator's own 36-bin chord profiles rate the second and third degree
// as high as the tonic and fifth, which on songs where the subdominant chord
// sounds as long as the tonic chord names the key a fifth below.
constexpr std::array<double, 12> kMajorProfile = {7.24, 3.50, 3.58, 2.85, 5.82, 4.56,
                                                  2.45, 6.99, 3.39, 4.56, 4.07, 4.46};
constexpr std::array<double, 12> kMinorProfile = {7.00, 3.14, 4.36, 5.40, 3.67, 4.09,
                                                  3.91, 6.20, 3.63, 2.87, 5.35, 3.83};
// Listeners' ratings of how well each degree fits a key, which rate the
// leading tone low. The chroma profiles alone named the key a fifth above
// on songs where the dominant chord and the leading tone sound long: each
// key is judged on the mean of its correlations with both.
constexpr std::array<double, 12> kMajorRatings = {6.35, 2.23, 3.48, 2.33, 4.38, 4.09,
                                                  2.52, 5.19, 2.39, 3.66, 2.29, 2.88};
constexpr std::array<double, 12> kMinorRatings = {6.33, 2.68, 3.52, 5.38, 2.60, 3.53,
                                                  2.54, 4.75, 3.98, 2.69, 3.34, 3.17};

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
                // A sample that is not a finite number would spoil the
                // whole average: it counts as silence.
                mono_[i] = std::isfinite(s) ? s / static_cast<float>(channels_) : 0.0f;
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

        // The strengths are correlations (-1 ... 1) of the pitch classes
        // with each key's profile; only positive ones count as evidence.
        const std::array<double, 12> classes = pitchClasses(estimator_->getMeanHPCP());
        Result result;
        std::array<double, kKeyCount> strengths{};
        double total = 0.0;
        for (int minor = 0; minor < 2; ++minor) {
            for (int tonic = 0; tonic < 12; ++tonic) {
                const int key = minor * 12 + (tonic + 3) % 12;
                const double r = 0.5 * (profileCorrelation(classes, minor ? kMinorProfile : kMajorProfile, tonic) +
                                        profileCorrelation(classes, minor ? kMinorRatings : kMajorRatings, tonic));
                strengths[static_cast<std::size_t>(key)] = std::max(0.0, r);
                total += strengths[static_cast<std::size_t>(key)];
            }
        }
        if (!(total > 0.0)) return result;
        float best = 0.0f;
        for (int key = 0; key < kKeyCount; ++key) {
            const auto k = static_cast<std::size_t>(key);
            result.probabilities[k] = static_cast<float>(strengths[k] / total);
            if (result.probabilities[k] > best) {
                best = result.probabilities[k];
                result.key = key;
            }
        }
        return result;
    }

private:
    // The estimator's averaged chroma has three bins per semitone, C's
    // centred on bin 1; the pitch class takes all three. A bin that is not
    // a number (a silent start) counts as nothing.
    static std::array<double, 12> pitchClasses(const double* chroma) {
        std::array<double, 12> classes{};
        for (int bin = 0; bin < 3 * 12; ++bin)
            if (std::isfinite(chroma[bin])) classes[static_cast<std::size_t>(bin / 3)] += chroma[bin];
        return classes;
    }

    // Pearson correlation of the pitch classes with a profile whose tonic
    // is pitch class tonic; 0 when either is flat.
    static double profileCorrelation(const std::array<double, 12>& classes, const std::array<double, 12>& profile,
                                     int tonic) {
        double meanClass = 0.0, meanProfile = 0.0;
        for (int i = 0; i < 12; ++i) {
            meanClass += classes[static_cast<std::size_t>(i)] / 12.0;
            meanProfile += profile[static_cast<std::size_t>(i)] / 12.0;
        }
        double cross = 0.0, classSquares = 0.0, profileSquares = 0.0;
        for (int i = 0; i < 12; ++i) {
            const double c = classes[static_cast<std::size_t>((i + tonic) % 12)] - meanClass;
            const double p = profile[static_cast<std::size_t>(i)] - meanProfile;
            cross += c * p;
            classSquares += c * c;
            profileSquares += p * p;
        }
        const double denominator = std::sqrt(classSquares * profileSquares);
        return denominator > 0.0 ? cross / denominator : 0.0;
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
