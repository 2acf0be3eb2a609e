// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/dsp/analysis/BeatTracker.h"

#include <algorithm>
#include <cmath>
#include <numeric>
#include <string>

// TempoTrackV2.h opens namespace std at file scope: it stays in this file.
#include "dsp/onsets/DetectionFunction.h"
#include "dsp/tempotracking/DownBeat.h"
#include "dsp/tempotracking/TempoTrackV2.h"

namespace mixlo {

namespace {

constexpr const char* kDomain = "BeatTrackerErrorDomain";
constexpr double kReferenceRate = 22050.0;
constexpr std::size_t kReferenceHop = 256;
constexpr std::size_t kDownBeatDecimation = 8;
constexpr int kBeatsPerBar = 4;
constexpr int kMarksPerBeat = 2;
constexpr double kMinTempo = 75.0;
constexpr double kMaxTempo = 150.0;
// Where the double of a tempo of that octave lies within the range a song's
// tempo may have, the double is taken when the points half-way between the
// beats rise at least this share as high as the beats.
constexpr double kFastestTempo = 170.0;
constexpr double kFasterOctaveShare = 0.6;
// Attacks are placed where the detection function's rise crosses half its
// peak. That crossing comes this many hops before the attack itself: the
// window sees the attack before its centre reaches it. Measured on click
// trains at 22050 Hz (the hop scales with the rate, so the value in hops
// holds at other rates).
constexpr double kDetectionDelayHops = -0.56;
// The running estimate looks at about the last 10 s and is refreshed every
// 5 s of audio.
constexpr double kEstimateSeconds = 10.0;
constexpr double kEstimateRefreshSeconds = 5.0;
constexpr int kOnsetNeighbourhood = 3;
// The grid's phase is settled on the audio itself, in bins of a sixteenth of
// a hop: the detection function's hops are too coarse for it, and how late
// its rise comes depends on how an attack builds up (a kick drum's grid was
// 3 to 4 ms late on it). A bin's level is the largest step between samples,
// which a bass note's slow swing hardly reaches but an attack does.
constexpr std::size_t kLevelBinsPerHop = 16;
// An attack starts where the rise into the hit's peak crosses a quarter of
// the way up from the quiet before it. Walked back from the peak, so that a
// weaker hit just before it (a hat played a little ahead of the kick) does
// not pull the grid early.
constexpr double kAttackFraction = 0.25;
// The period is sought again within this share of the tracker's, on the
// detection function less its mean over this many hops either side, folded
// into bins of a quarter hop and judged in windows of one and a half hops.
constexpr double kFoldSpan = 0.06;
constexpr double kFoldLocalMeanHops = 8.0;
constexpr double kFoldBinsPerHop = 4.0;
constexpr double kFoldWindowHops = 1.5;

double median(std::vector<double> values) {
    if (values.empty()) return 0.0;
    const auto middle = values.begin() + static_cast<std::ptrdiff_t>(values.size() / 2);
    std::nth_element(values.begin(), middle, values.end());
    return *middle;
}

// Offset of the true peak from index i by the parabola through i-1, i, i+1.
double parabolicOffset(const std::vector<double>& v, std::size_t i) {
    if (i == 0 || i + 1 >= v.size()) return 0.0;
    const double a = v[i - 1], b = v[i], c = v[i + 1];
    const double denominator = a - 2.0 * b + c;
    if (denominator >= 0.0) return 0.0;
    return std::clamp(0.5 * (a - c) / denominator, -0.5, 0.5);
}

// Where the rise to the peak at index i crosses half its height, between
// hops: an attack's rise is sharper than its peak, whatever the sound's
// decay.
double risePosition(const std::vector<double>& v, std::size_t i) {
    const double half = 0.5 * v[i];
    std::size_t j = i;
    while (j > 0 && v[j - 1] >= half && i - j < 8) --j;
    if (j == 0 || v[j - 1] >= half) return static_cast<double>(j);
    const double a = v[j - 1], c = v[j];
    return static_cast<double>(j - 1) + (half - a) / (c - a);
}

// Least-squares line y = intercept + slope * x.
struct Line {
    double intercept = 0.0;
    double slope = 0.0;
};

std::optional<Line> fitLine(const std::vector<double>& x, const std::vector<double>& y) {
    const std::size_t n = x.size();
    if (n < 2) return std::nullopt;
    const double mx = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(n);
    const double my = std::accumulate(y.begin(), y.end(), 0.0) / static_cast<double>(n);
    double sxx = 0.0, sxy = 0.0;
    for (std::size_t i = 0; i < n; ++i) {
        sxx += (x[i] - mx) * (x[i] - mx);
        sxy += (x[i] - mx) * (y[i] - my);
    }
    if (sxx <= 0.0) return std::nullopt;
    const double slope = sxy / sxx;
    return Line{my - slope * mx, slope};
}

class QmBeatTracker final : public BeatTracker {
public:
    QmBeatTracker(double sampleRate, std::uint32_t channels)
        : rate_(sampleRate), channels_(channels), hop_(hopFor(sampleRate)) {
        reset();
    }

    void reset() override {
        DFConfig config{};
        config.stepSize = static_cast<unsigned int>(hop_);
        config.frameLength = static_cast<unsigned int>(2 * hop_);
        config.DFType = DF_COMPLEXSD;
        config.dbRise = 3.0;
        config.adaptiveWhitening = false;
        config.whiteningRelaxCoeff = -1.0;
        config.whiteningFloor = -1.0;
        detection_ = std::make_unique<DetectionFunction>(config);
        downBeat_ = std::make_unique<DownBeat>(static_cast<float>(rate_), kDownBeatDecimation, hop_);
        downBeat_->setBeatsPerBar(kBeatsPerBar);
        window_.assign(2 * hop_, 0.0);
        pending_.clear();
        pending_.reserve(hop_);
        hopAudio_.assign(hop_, 0.0f);
        df_.clear();
        levels_.clear();
        previousSample_ = 0.0f;
        binLevel_ = 0.0f;
        binFrames_ = 0;
        framesFed_ = 0;
        finished_ = false;
        estimate_.reset();
        nextEstimateAt_ = static_cast<std::size_t>(kEstimateRefreshSeconds * rate_ / static_cast<double>(hop_));
        onsets_.clear();
        beats_.clear();
        hint_ = 0.0f;
        trackedWithHint_ = 0.0f;
        marks_.clear();
        tempo_ = 0.0f;
        firstDownBeat_ = 0;
    }

    void process(const float* const* channels, std::size_t frames) override {
        if (finished_) return;
        const std::size_t binSize = levelBinFrames();
        const float scale = 1.0f / static_cast<float>(channels_);
        for (std::size_t i = 0; i < frames; ++i) {
            float s = channels[0][i];
            for (std::uint32_t c = 1; c < channels_; ++c) s += channels[c][i];
            s *= scale;
            pending_.push_back(s);
            binLevel_ = std::max(binLevel_, std::fabs(s - previousSample_));
            previousSample_ = s;
            if (++binFrames_ == binSize) {
                levels_.push_back(binLevel_);
                binLevel_ = 0.0f;
                binFrames_ = 0;
            }
            if (pending_.size() == hop_) consumeHop();
        }
        framesFed_ += static_cast<std::int64_t>(frames);
    }

    std::optional<float> runningEstimate() const override { return estimate_; }

    bool finish() override {
        if (finished_) return !df_.empty();
        if (!pending_.empty()) {
            pending_.resize(hop_, 0.0f);
            consumeHop();
        }
        // One more hop of silence puts the last frames at a window's centre.
        pending_.assign(hop_, 0.0f);
        consumeHop();
        finished_ = true;
        if (framesFed_ == 0) return false;
        findOnsets();
        track(0.0f);
        return true;
    }

    const std::vector<Onset>& onsets() const override { return onsets_; }

    void setTempoHint(float bpm) override { hint_ = (std::isfinite(bpm) && bpm > 0.0f) ? bpm : 0.0f; }

    bool computeGrid(std::int64_t startFrame, bool useStart) override {
        marks_.clear();
        tempo_ = 0.0f;
        firstDownBeat_ = 0;
        if (!finished_ || framesFed_ == 0) return false;
        if (hint_ != trackedWithHint_) track(hint_);
        auto line = fitBeats();
        if (!line) return true;  // too few beats for a grid: no marks
        tempo_ = static_cast<float>(60.0 * rate_ / (line->slope * static_cast<double>(hop_)));
        layMarks(*line, startFrame, useStart);
        return true;
    }

    int markCount() const override { return static_cast<int>(marks_.size()); }

    std::optional<std::int64_t> markPosition(int index) const override {
        if (index < 0 || static_cast<std::size_t>(index) >= marks_.size()) return std::nullopt;
        return marks_[static_cast<std::size_t>(index)];
    }

    float overallTempo() const override { return tempo_; }
    int timeSignature() const override { return kBeatsPerBar * kMarksPerBeat; }

    int firstDownBeat(int marksPerBar) const override {
        return marksPerBar > 0 ? firstDownBeat_ % marksPerBar : firstDownBeat_;
    }

private:
    static std::size_t hopFor(double rate) {
        const double scaled = static_cast<double>(kReferenceHop) * rate / kReferenceRate;
        // The down-beat finder takes hops in whole decimated samples.
        const auto blocks = static_cast<std::size_t>(std::lround(scaled / kDownBeatDecimation));
        return std::max<std::size_t>(1, blocks) * kDownBeatDecimation;
    }

    // DF value i belongs to the window centred on frame i * hop.
    void consumeHop() {
        std::copy(window_.begin() + static_cast<std::ptrdiff_t>(hop_), window_.end(), window_.begin());
        std::copy(pending_.begin(), pending_.end(), window_.begin() + static_cast<std::ptrdiff_t>(hop_));
        std::copy(pending_.begin(), pending_.end(), hopAudio_.begin());
        pending_.clear();
        df_.push_back(detection_->processTimeDomain(window_.data()));
        downBeat_->pushAudioBlock(hopAudio_.data());
        if (df_.size() >= nextEstimateAt_) {
            updateEstimate();
            nextEstimateAt_ += static_cast<std::size_t>(kEstimateRefreshSeconds * rate_ / static_cast<double>(hop_));
        }
    }

    double hopsPerMinute() const { return 60.0 * rate_ / static_cast<double>(hop_); }

    // The autocorrelation tempo of the recent detection function, in the
    // preferred octave.
    void updateEstimate() {
        const auto span = std::min(df_.size(), static_cast<std::size_t>(kEstimateSeconds * rate_ / hop_));
        const auto minLag = static_cast<std::size_t>(hopsPerMinute() / kMaxTempo);
        const auto maxLag = static_cast<std::size_t>(std::ceil(hopsPerMinute() / kMinTempo)) + 1;
        if (span < 2 * maxLag) return;
        std::vector<double> x(df_.end() - static_cast<std::ptrdiff_t>(span), df_.end());
        const double mean = std::accumulate(x.begin(), x.end(), 0.0) / static_cast<double>(span);
        for (double& v : x) v -= mean;
        std::vector<double> r(maxLag + 2, 0.0);
        for (std::size_t lag = minLag > 0 ? minLag - 1 : 0; lag <= maxLag + 1; ++lag) {
            double sum = 0.0;
            for (std::size_t n = 0; n + lag < span; ++n) sum += x[n] * x[n + lag];
            r[lag] = sum / static_cast<double>(span - lag);
        }
        std::size_t best = minLag;
        for (std::size_t lag = minLag; lag <= maxLag; ++lag)
            if (r[lag] > r[best]) best = lag;
        if (r[best] <= 0.0) return;
        const double lag = static_cast<double>(best) + parabolicOffset(r, best);
        estimate_ = static_cast<float>(foldTempo(hopsPerMinute() / lag));
    }

    static double foldTempo(double bpm) {
        while (bpm >= kMaxTempo) bpm /= 2.0;
        while (bpm > 0.0 && bpm < kMinTempo) bpm *= 2.0;
        return bpm;
    }

    void findOnsets() {
        std::vector<double> positions, heights;
        const auto n = static_cast<std::ptrdiff_t>(df_.size());
        for (std::ptrdiff_t i = 0; i < n; ++i) {
            const double v = df_[static_cast<std::size_t>(i)];
            if (!(v > 0.0)) continue;
            bool peak = true;
            for (std::ptrdiff_t j = std::max<std::ptrdiff_t>(0, i - kOnsetNeighbourhood);
                 peak && j <= std::min(n - 1, i + kOnsetNeighbourhood); ++j) {
                const double w = df_[static_cast<std::size_t>(j)];
                // The first of equal neighbours is the peak.
                peak = j < i ? w < v : (j == i || w <= v);
            }
            if (!peak) continue;
            positions.push_back(risePosition(df_, static_cast<std::size_t>(i)));
            heights.push_back(v);
        }
        if (heights.empty()) return;
        std::vector<double> sorted = heights;
        std::sort(sorted.begin(), sorted.end());
        const double reference = sorted[static_cast<std::size_t>(0.9 * static_cast<double>(sorted.size() - 1))];
        for (std::size_t k = 0; k < positions.size(); ++k) {
            const double frame = (positions[k] - kDetectionDelayHops) * static_cast<double>(hop_);
            onsets_.push_back(Onset{std::max<std::int64_t>(0, std::llround(frame)),
                                    static_cast<float>(std::min(1.0, heights[k] / reference))});
        }
    }

    // Beat positions in hops from the tempo tracker, held near hint when one
    // is given.
    void track(float hint) {
        trackedWithHint_ = hint;
        beats_.clear();
        std::vector<double> df = df_;
        while (!df.empty() && df.back() <= 0.0) df.pop_back();
        if (df.size() < 4) return;
        std::vector<double> beatPeriod(df.size(), 0.0), tempi;
        TempoTrackV2 tracker(static_cast<float>(rate_), hop_);
        tracker.calculateBeatPeriod(df, beatPeriod, tempi, hint > 0.0f ? hint : 120.0, hint > 0.0f);
        tracker.calculateBeats(df, beatPeriod, beats_);
    }

    // One period and phase (in hops) for the tracked beats: numbered by the
    // median spacing, fitted, stripped of outliers, refitted; then moved into
    // the wanted octave and refined on the detection function's peaks.
    std::optional<Line> fitBeats() const {
        if (beats_.size() < 4) return std::nullopt;
        std::vector<double> gaps;
        for (std::size_t i = 1; i < beats_.size(); ++i) gaps.push_back(beats_[i] - beats_[i - 1]);
        const double spacing = median(gaps);
        if (!(spacing > 0.0)) return std::nullopt;
        // Numbered gap by gap, so that a spacing off by a fraction of a hop
        // does not add up over the track; a skipped beat still counts.
        std::vector<double> numbers{0.0}, positions{beats_.front()};
        for (std::size_t i = 1; i < beats_.size(); ++i) {
            numbers.push_back(numbers.back() + std::max(1.0, std::round(gaps[i - 1] / spacing)));
            positions.push_back(beats_[i]);
        }
        auto line = fitLine(numbers, positions);
        for (int pass = 0; line && pass < 2; ++pass) {
            std::vector<double> keptNumbers, keptPositions;
            for (std::size_t i = 0; i < numbers.size(); ++i) {
                if (std::fabs(positions[i] - (line->intercept + line->slope * numbers[i])) <= line->slope / 4.0) {
                    keptNumbers.push_back(numbers[i]);
                    keptPositions.push_back(positions[i]);
                }
            }
            line = fitLine(keptNumbers, keptPositions);
        }
        if (!line || !(line->slope > 0.0)) return std::nullopt;
        chooseOctave(*line);
        foldPeriod(*line);
        for (int pass = 0; pass < 3; ++pass) refine(*line);
        if (hint_ == 0.0f && chooseFasterOctave(*line)) refine(*line);
        return line;
    }

    double tempoOf(const Line& line) const { return hopsPerMinute() / line.slope; }

    // The sum of the detection function at the grid's beats.
    double gridStrength(const Line& line) const {
        double sum = 0.0;
        for (double t = line.intercept - line.slope * std::floor(line.intercept / line.slope);
             t < static_cast<double>(df_.size()); t += line.slope)
            sum += df_[static_cast<std::size_t>(std::lround(std::min(t, static_cast<double>(df_.size() - 1))))];
        return sum;
    }

    void chooseOctave(Line& line) const {
        const double low = hint_ > 0.0f ? hint_ / std::sqrt(2.0) : kMinTempo;
        const double high = hint_ > 0.0f ? hint_ * std::sqrt(2.0) : kMaxTempo;
        while (tempoOf(line) >= high) {
            // Half the tempo: keep whichever of the two beat phases is stronger.
            Line even{line.intercept, line.slope * 2.0};
            Line odd{line.intercept + line.slope, line.slope * 2.0};
            line = gridStrength(odd) > gridStrength(even) ? odd : even;
        }
        while (tempoOf(line) < low) line.slope /= 2.0;
    }

    // The mean height of the detection function's peaks (within two hops)
    // at every other beat of line, from beat `first` on.
    double alternateBeatHeight(const Line& line, double first) const {
        const auto last = static_cast<std::ptrdiff_t>(df_.size()) - 1;
        double sum = 0.0;
        int count = 0;
        // The earliest such beat on the track.
        double start = first;
        while (line.intercept + line.slope * start >= 2.0 * line.slope) start -= 2.0;
        for (double n = start;; n += 2.0) {
            const double at = line.intercept + line.slope * n;
            if (at > static_cast<double>(last)) break;
            if (at < 0.0) continue;
            const auto centre = static_cast<std::ptrdiff_t>(std::lround(at));
            double peak = 0.0;
            for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(0, centre - 2); i <= std::min(last, centre + 2); ++i)
                peak = std::max(peak, df_[static_cast<std::size_t>(i)]);
            sum += peak;
            ++count;
        }
        return count ? sum / count : 0.0;
    }

    // Doubles the tempo where the double also lies in the range a song's
    // tempo may have and the points half-way between the beats rise nearly
    // as high as the beats: then they are beats of the faster tempo, not
    // off-beats. True when it changed. (The other way round, halving a tempo
    // of 140 ... 150 BPM, would take a kick on every beat with a snare on
    // every other one for a slower song: it is left to a hint.)
    bool chooseFasterOctave(Line& line) const {
        if (2.0 * tempoOf(line) > kFastestTempo) return false;
        const Line faster{line.intercept, line.slope / 2.0};
        const double on = alternateBeatHeight(faster, 0.0), off = alternateBeatHeight(faster, 1.0);
        if (!(on > 0.0) || off < kFasterOctaveShare * on) return false;
        line = faster;
        return true;
    }

    // The mean of the detection function (less its local mean, so that a
    // swell counts for nothing) in the best window of kFoldWindowHops when
    // folded at period (in hops); and that window's centre, in hops from 0.
    std::pair<double, double> foldedPeak(const std::vector<double>& onsetsOnly, double period) const {
        const auto bins = static_cast<std::size_t>(std::ceil(period * kFoldBinsPerHop));
        std::vector<double> sums(bins, 0.0), counts(bins, 0.0);
        double phase = 0.0;
        for (double v : onsetsOnly) {
            const auto bin = std::min(bins - 1, static_cast<std::size_t>(phase * kFoldBinsPerHop));
            sums[bin] += v;
            counts[bin] += 1.0;
            phase += 1.0;
            if (phase >= period) phase -= period;
        }
        const auto width = static_cast<std::size_t>(kFoldWindowHops * kFoldBinsPerHop);
        double best = -1.0, centre = 0.0;
        for (std::size_t b = 0; b < bins; ++b) {
            double sum = 0.0, count = 0.0;
            for (std::size_t k = 0; k < width; ++k) {
                sum += sums[(b + k) % bins];
                count += counts[(b + k) % bins];
            }
            if (count > 0.0 && sum / count > best) {
                best = sum / count;
                centre = (static_cast<double>(b) + 0.5 * static_cast<double>(width)) / kFoldBinsPerHop;
            }
        }
        return {best, centre};
    }

    // The tracker's beats follow its own period, which is whole hops, and
    // slip where a full mix blurs the peaks: a line through them can be a few
    // per cent off the song's tempo. The period is chosen again over the
    // whole track: the one near it at which the attacks, folded onto one
    // beat, pile up highest (coarse steps that drift a hop over the track,
    // then an eighth of that).
    void foldPeriod(Line& line) const {
        const std::size_t n = df_.size();
        if (n < 4 * static_cast<std::size_t>(line.slope) + 8) return;
        std::vector<double> onsetsOnly(n);
        const auto reach = static_cast<std::ptrdiff_t>(kFoldLocalMeanHops);
        std::vector<double> prefix(n + 1, 0.0);
        std::partial_sum(df_.begin(), df_.end(), prefix.begin() + 1);
        for (std::size_t i = 0; i < n; ++i) {
            const auto a =
                static_cast<std::size_t>(std::max<std::ptrdiff_t>(0, static_cast<std::ptrdiff_t>(i) - reach));
            const std::size_t b = std::min(n, i + static_cast<std::size_t>(reach) + 1);
            onsetsOnly[i] = std::max(0.0, df_[i] - (prefix[b] - prefix[a]) / static_cast<double>(b - a));
        }
        const double step = line.slope / static_cast<double>(n);
        double bestPeriod = line.slope, bestScore = foldedPeak(onsetsOnly, line.slope).first;
        for (double p = line.slope * (1.0 - kFoldSpan); p <= line.slope * (1.0 + kFoldSpan); p += step) {
            const double score = foldedPeak(onsetsOnly, p).first;
            if (score > bestScore) bestScore = score, bestPeriod = p;
        }
        const double coarse = bestPeriod;
        for (double p = coarse - step; p <= coarse + step; p += step / 8.0) {
            const double score = foldedPeak(onsetsOnly, p).first;
            if (score > bestScore) bestScore = score, bestPeriod = p;
        }
        line.slope = bestPeriod;
        line.intercept = foldedPeak(onsetsOnly, bestPeriod).second;
    }

    // Moves each beat of the grid to the detection function's peak near it,
    // between hops, and fits the line again.
    void refine(Line& line) const {
        const auto reach = std::max<std::ptrdiff_t>(2, static_cast<std::ptrdiff_t>(line.slope / 8.0));
        const auto last = static_cast<std::ptrdiff_t>(df_.size()) - 1;
        std::vector<double> numbers, positions, heights;
        const double first = -std::floor(line.intercept / line.slope);
        for (double n = first;; n += 1.0) {
            const double at = line.intercept + line.slope * n;
            if (at > static_cast<double>(last)) break;
            const auto centre = static_cast<std::ptrdiff_t>(std::lround(at));
            std::ptrdiff_t best = -1;
            for (std::ptrdiff_t i = std::max<std::ptrdiff_t>(1, centre - reach);
                 i <= std::min(last - 1, centre + reach); ++i)
                if (best < 0 || df_[static_cast<std::size_t>(i)] > df_[static_cast<std::size_t>(best)]) best = i;
            if (best < 0 || !(df_[static_cast<std::size_t>(best)] > 0.0)) continue;
            const auto b = static_cast<std::size_t>(best);
            if (df_[b - 1] > df_[b] || df_[b + 1] > df_[b]) continue;  // the window's edge, not a peak
            numbers.push_back(n);
            positions.push_back(risePosition(df_, b));
            heights.push_back(df_[b]);
        }
        // Weak peaks (a beat with no attack) say nothing about the phase.
        const double threshold = 0.25 * median(heights);
        std::vector<double> keptNumbers, keptPositions;
        for (std::size_t i = 0; i < numbers.size(); ++i) {
            if (heights[i] >= threshold) {
                keptNumbers.push_back(numbers[i]);
                keptPositions.push_back(positions[i]);
            }
        }
        if (keptNumbers.size() < 4) return;
        if (auto refined = fitLine(keptNumbers, keptPositions)) line = *refined;
    }

    std::size_t levelBinFrames() const { return std::max<std::size_t>(1, hop_ / kLevelBinsPerHop); }

    // Beat n of a grid line, in frames.
    double beatFrame(const Line& line, double n) const {
        return (line.intercept + line.slope * n - kDetectionDelayHops) * static_cast<double>(hop_);
    }

    // How far, in frames, the attacks lie from the grid's beats: the median
    // over the beats with a clear attack, within half a hop.
    double attackOffset(const Line& line) const {
        const auto binFrames = static_cast<double>(levelBinFrames());
        const auto bins = static_cast<std::ptrdiff_t>(levels_.size());
        const auto reach = static_cast<std::ptrdiff_t>(kLevelBinsPerHop);
        const auto level = [&](std::ptrdiff_t j) { return levels_[static_cast<std::size_t>(j)]; };
        std::vector<double> offsets, rises;
        for (double n = -std::floor(line.intercept / line.slope);; n += 1.0) {
            const double beat = beatFrame(line, n);
            const auto centre = static_cast<std::ptrdiff_t>(std::floor(beat / binFrames));
            if (centre + reach / 2 >= bins) break;
            if (centre - reach < 0) continue;
            std::ptrdiff_t peak = centre - reach / 2;
            for (std::ptrdiff_t j = peak; j <= centre + reach / 2; ++j)
                if (level(j) > level(peak)) peak = j;
            std::ptrdiff_t quiet = peak;
            for (std::ptrdiff_t j = centre - reach; j < peak; ++j)
                if (level(j) < level(quiet)) quiet = j;
            if (!(level(peak) > level(quiet))) continue;
            const float threshold = level(quiet) + static_cast<float>(kAttackFraction) * (level(peak) - level(quiet));
            std::ptrdiff_t start = peak;
            while (start > quiet + 1 && level(start - 1) >= threshold) --start;
            offsets.push_back((static_cast<double>(start) + 0.5) * binFrames - beat);
            rises.push_back(level(peak) - level(quiet));
        }
        if (offsets.empty()) return 0.0;
        // Beats without an attack of their own say nothing of the phase.
        const double clear = 0.25 * median(rises);
        std::vector<double> kept;
        for (std::size_t i = 0; i < offsets.size(); ++i)
            if (rises[i] >= clear) kept.push_back(offsets[i]);
        const double half = 0.5 * static_cast<double>(hop_);
        return std::clamp(median(kept), -half, half);
    }

    // Marks every half period over the audio fed; the down-beat finder says
    // which quarter beat starts a bar.
    void layMarks(const Line& line, std::int64_t startFrame, bool useStart) {
        const double markFrames = line.slope * static_cast<double>(hop_) / kMarksPerBeat;
        // A beat position of the grid, in frames.
        const double anchor = useStart ? static_cast<double>(startFrame) : beatFrame(line, 0.0) + attackOffset(line);
        const double firstIndex = std::ceil(-anchor / markFrames);
        const auto total = static_cast<double>(framesFed_);
        std::vector<double> quarterBeats;
        int firstQuarterMark = -1;
        for (double j = firstIndex;; j += 1.0) {
            const double frame = anchor + j * markFrames;
            if (frame >= total) break;
            const bool onBeat = std::fmod(std::fabs(j), 2.0) == 0.0;
            if (onBeat) {
                if (firstQuarterMark < 0) firstQuarterMark = static_cast<int>(marks_.size());
                quarterBeats.push_back(frame / static_cast<double>(hop_));
            }
            marks_.push_back(std::llround(frame));
        }
        firstDownBeat_ = 0;
        if (quarterBeats.size() < 2 * kBeatsPerBar || firstQuarterMark < 0) return;
        std::size_t length = 0;
        const float* audio = downBeat_->getBufferedAudio(length);
        std::vector<int> downBeats;
        downBeat_->findDownBeats(audio, length, quarterBeats, downBeats);
        if (downBeats.empty()) return;
        const int beatInBar = downBeats.front() % kBeatsPerBar;
        firstDownBeat_ = (firstQuarterMark + kMarksPerBeat * beatInBar) % (kBeatsPerBar * kMarksPerBeat);
    }

    double rate_;
    std::uint32_t channels_;
    std::size_t hop_;
    std::unique_ptr<DetectionFunction> detection_;
    std::unique_ptr<DownBeat> downBeat_;
    std::vector<double> window_;
    std::vector<float> pending_;
    std::vector<float> hopAudio_;
    std::vector<double> df_;
    std::vector<float> levels_;
    float previousSample_ = 0.0f;
    float binLevel_ = 0.0f;
    std::size_t binFrames_ = 0;
    std::int64_t framesFed_ = 0;
    bool finished_ = false;
    std::optional<float> estimate_;
    std::size_t nextEstimateAt_ = 0;
    std::vector<Onset> onsets_;
    std::vector<double> beats_;
    float hint_ = 0.0f;
    float trackedWithHint_ = 0.0f;
    std::vector<std::int64_t> marks_;
    float tempo_ = 0.0f;
    int firstDownBeat_ = 0;
};

}  // namespace

std::unique_ptr<BeatTracker> makeBeatTracker(double sampleRate, std::uint32_t channels, Ref<Error>* error) {
    if (!std::isfinite(sampleRate) || sampleRate < 8000.0 || sampleRate > 192000.0) {
        setError(error, Error::make(kDomain, 1, "Unsupported sample rate " + std::to_string(sampleRate)));
        return nullptr;
    }
    if (channels < 1 || channels > 2) {
        setError(error, Error::make(kDomain, 2, "Unsupported channel count " + std::to_string(channels)));
        return nullptr;
    }
    return std::make_unique<QmBeatTracker>(sampleRate, channels);
}

}  // namespace mixlo
