// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQFilterPattern.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <utility>

#include "effects/ParameterModes.h"
#include "effects/PatternStepTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr float kSynced[7] = {0.25f, 0.5f, 1.0f, 2.0f, 4.0f, 8.0f, 16.0f};
constexpr float kSyncedX[12] = {0.5f, 0.6666f, 1.0f, 1.3333f, 1.5f, 2.0f, 2.6666f, 3.0f, 4.0f, 4.5f, 6.0f, 8.0f};
constexpr float kFormant1[10] = {320, 500, 700, 1000, 1500, 1650, 1800, 2300, 3200, 700};
constexpr float kFormant2[10] = {800, 1000, 1150, 1400, 500, 320, 700, 500, 320, 1150};
constexpr int kFadeFrames = 128;
enum SweepMode : std::uint32_t { kPingPong = 0, kRepeat = 1, kSyncedMode = 2, kSyncedXMode = 3 };
enum RangeMode : std::uint32_t { kNormal = 0, kInverse = 1, kSmart = 2 };

struct Move {
    float start, end;
    int type;
    bool downward;
};

Move moveOf(std::uint32_t move) {
    static constexpr Move kMoves[13] = {{0.01f, 0.6f, 0, false}, {0.01f, 0.6f, 2, false}, {0.6f, 0.0f, 2, true},
                                        {0.1f, 0.8f, 2, false},  {0.3f, 0.0f, 2, true},   {0.01f, 1.0f, 0, false},
                                        {1.0f, 0.0f, 0, true},   {0.01f, 0.7f, 3, false}, {0.7f, 0.0f, 3, true},
                                        {0.01f, 0.3f, 3, false}, {0.4f, 0.01f, 3, true},  {0.01f, 0.1f, 3, false},
                                        {0.2f, 0.1f, 3, true}};
    if (move <= 12) return kMoves[move];
    if (move <= 21) return {0.0f, 1.0f, 0, false};
    if (move <= 30) return {0.0f, 1.0f, 3, false};
    return move == 31 ? Move{0.01f, 1.0f, 1, false} : Move{1.0f, 0.0f, 1, true};
}

bool isFormant(std::uint32_t move) { return move >= 13 && move <= 30; }
int formantPair(std::uint32_t move) { return static_cast<int>(move) - (move <= 21 ? 13 : 22); }
float formant(const float* table, std::uint32_t move, float position) {
    const auto i = static_cast<std::size_t>(formantPair(move));
    return table[i] + position * (table[i + 1] - table[i]);
}

// Moves rewritten by the pattern variations 1..9 (row (mode − 1) mod 5).
std::uint32_t remap(std::uint32_t row, std::uint32_t v) {
    static constexpr std::uint32_t kRow0[7] = {0, 5, 6, 5, 6, 1, 2};
    switch (row) {
    case 0:
        return v <= 6 ? kRow0[v] : (v + 2) % 33;
    case 1:
        return 32 - v;
    case 2:
        return 4 * v % 33;
    case 3:
        return 22 + v % 8;
    default:
        return 7 + v % 8;
    }
}

int syncedIndex(float speed) { return std::clamp(static_cast<int>(std::clamp(speed, 0.0f, 1.0f) * 6.5f), 0, 6); }
int syncedXIndex(float speed) { return std::clamp(static_cast<int>(std::clamp(speed, 0.0f, 1.0f) * 11.5f), 0, 11); }

}  // namespace

TQFilterPattern::TQFilterPattern(int engineId, TQSystemInfo* context)
    : TQEffect(engineId, 4, context), filterA_(context), filterB_(context) {
    setName("TQFilterPattern");
    const char* names[4] = {"Pattern", "Resonance", "SweepSpeed", "SweepRange"};
    const float defaults[4] = {0.0f, 0.5f, 0.5f, 0.0f};
    for (TQSampleBuffer* buffer : {&scratchLeft_, &scratchRight_})
        buffer->reserve(static_cast<std::uint32_t>(context_->controlPeriodFrames));
    updateTempoBuffers(false);
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
    start();
    for (std::size_t k = 0; k < syncRates_.size(); ++k) syncRates_[k] = kSyncedX[k];
    join(context_, this);
}

TQFilterPattern::~TQFilterPattern() { leave(context_, this); }

int TQFilterPattern::patternFromParameter() const {
    const float v = parameterValue(0);
    return std::isnan(v) ? 0 : std::clamp(static_cast<int>(std::clamp(v, 0.0f, 1.0f) * 25.0f + 0.5f), 0, 25);
}

void TQFilterPattern::updateSyncRates() {
    const double m = lengthMode_ + 1;
    for (std::size_t k = 0; k < syncRates_.size(); ++k)
        syncRates_[k] = (k < 7 && sweepMode_ == kSyncedMode ? kSynced[k] : kSyncedX[k]) / m;
}

void TQFilterPattern::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
        if (patternMode_ == kPeriodicMode && mode != kPeriodicMode) startStep(true);
        patternMode_ = mode;
        break;
    case 1:
        lengthMode_ = mode;
        // The bar follows the multiplier at once, not only at the next tempo change.
        barLength_ = static_cast<double>(context_->samplesPerBeat) * 4.0 * (lengthMode_ + 1);
        updateSyncRates();
        break;
    case 2:
        sweepMode_ = mode;
        updateSyncRates();
        break;
    case 3:
        rangeMode_ = mode;
        break;
    }
}

std::uint32_t TQFilterPattern::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return patternMode_;
    case 1:
        return lengthMode_;
    case 2:
        return sweepMode_;
    case 3:
        return rangeMode_;
    default:
        return 0;
    }
}

std::string TQFilterPattern::getParameterText(int index, float value) const {
    char text[32];
    const float v = std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f);
    switch (index) {
    case 0:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v * 25.0f + 0.5f));
        break;
    case 1:
        std::snprintf(text, sizeof text, "%d", static_cast<int>(v * 100.0f));
        break;
    case 2:
        if (sweepMode_ == kSyncedMode)
            std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(kSynced[syncedIndex(v)]));
        else if (sweepMode_ == kSyncedXMode)
            std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(kSyncedX[syncedXIndex(v)]));
        else
            std::snprintf(text, sizeof text, "%d", static_cast<int>(v * 100.0f));
        break;
    case 3:
        std::snprintf(text, sizeof text, "%3.2f", static_cast<double>((1.0f - v) * 100.0f));
        break;
    default:
        return {};
    }
    return text;
}

void TQFilterPattern::updateTempoBuffers(bool) {
    const auto period = static_cast<std::uint32_t>(context_->controlPeriodFrames);
    scratchLeft_.grow(std::min(period, scratchLeft_.capacity()));
    scratchRight_.grow(std::min(period, scratchRight_.capacity()));
    fadeStep_ = 0.0078125f / context_->rateRatio;
    rampSource_ = context_->controlPeriodsPerMs;
    barLength_ = static_cast<double>(context_->samplesPerBeat) * 4.0 * (lengthMode_ + 1);
}

int TQFilterPattern::start() {
    framesElapsed_ = 0;
    pattern_ = patternFromParameter();
    fadingOut_ = false;
    stepIndex_ = 0;
    filterA_.setFilter(filterType_, 0.05f, parameterValue(1));
    filterB_.setFilter(filterType_, 0.05f, parameterValue(1));
    startStep(true);
    smoothed_ = lastTarget_ = current_;
    smoothStepsLeft_ = 0;
    fadeGain_ = 0;
    syncPhases_.fill(1.0);
    return 1;
}

void TQFilterPattern::startStep(bool restart) {
    stepSweepMode_ = sweepMode_;
    const int table = patternMode_ == kPeriodicMode ? 1 : 0;
    if (restart) {
        stepIndex_ = 0;
        framesElapsed_ = 0;
    } else if (filterPattern(table, pattern_)[static_cast<std::size_t>(stepIndex_)].lastStep) {
        stepIndex_ = 0;
        framesElapsed_ = 0;
        pattern_ = patternFromParameter();
    } else {
        ++stepIndex_;
    }
    const FilterStep& step = filterPattern(table, pattern_)[static_cast<std::size_t>(stepIndex_)];
    const int m = static_cast<int>(lengthMode_) + 1;
    framesLeft_ = static_cast<int>(step.length * static_cast<double>(context_->samplesPerBeat) * 4.0) * m;
    move_ = step.move;
    if (patternMode_ >= 1 && patternMode_ <= 9) move_ = remap((patternMode_ - 1) % 5, move_);

    const Move mv = moveOf(move_);
    start_ = mv.start, end_ = mv.end, filterType_ = mv.type, downward_ = mv.downward;
    current_ = start_;
    const float r = parameterValue(3);
    switch (rangeMode_) {
    case kNormal:
        start_ += (end_ - start_) * r * 0.9f;
        current_ = start_;
        break;
    case kInverse:
        end_ += (start_ - end_) * r * 0.9f;
        break;
    case kSmart:
        start_ += (end_ - start_) * r * 0.49f;
        current_ = start_;
        end_ += (start_ - end_) * r * 0.49f;
        break;
    }
    if (patternMode_ >= 5 && patternMode_ <= 9) {
        downward_ = end_ > start_;
        std::swap(start_, end_);
        current_ = start_;
    }
    low_ = std::min(start_, end_);
    high_ = std::max(start_, end_);
    baseRate_ = framesLeft_ > 0 ? (high_ - low_) / static_cast<float>(framesLeft_) : 0.0f;
    resetFilters();
    if (step.lastStep && framesElapsed_ < barLength_)
        framesLeft_ = static_cast<int>(std::min(barLength_ - framesElapsed_, 1e9));
    fadingOut_ = false;
}

void TQFilterPattern::resetFilters() {
    const float resonance = parameterValue(1);
    if (isFormant(move_)) {
        filterA_.setFilter(filterType_, formant(kFormant1, move_, current_), resonance);
        filterB_.setFilter(filterType_, formant(kFormant2, move_, current_), resonance);
    } else {
        filterA_.setFilter(filterType_, current_, resonance);
    }
}

void TQFilterPattern::filterRun(float* left, float* right, int frames, float value) {
    if (frames <= 0 || move_ == 0) return;
    const float resonance = parameterValue(1);
    if (!isFormant(move_)) {
        filterA_.filterStereo(left, right, frames, filterType_, value, resonance);
        return;
    }
    const int piece = static_cast<int>(scratchLeft_.capacity());
    for (int at = 0; at < frames; at += piece) {
        const int n = std::min(piece, frames - at);
        float* l = left + at;
        float* r = right + at;
        float* copyLeft = scratchLeft_.data();
        float* copyRight = scratchRight_.data();
        std::copy(l, l + n, copyLeft);
        std::copy(r, r + n, copyRight);
        filterA_.filterStereo(copyLeft, copyRight, n, filterType_, formant(kFormant1, move_, value), resonance);
        filterB_.filterStereo(l, r, n, filterType_, formant(kFormant2, move_, value), resonance);
        for (int i = 0; i < n; ++i) l[i] += copyLeft[i], r[i] += copyRight[i];
    }
}

void TQFilterPattern::fade(float* left, float* right, int frames) {
    for (int i = 0; i < frames; ++i) {
        if (fadingOut_) {
            left[i] *= fadeGain_, right[i] *= fadeGain_;
            fadeGain_ = std::max(0.0f, fadeGain_ - fadeStep_);
        } else if (fadeGain_ < 1.0f) {
            left[i] *= fadeGain_, right[i] *= fadeGain_;
            fadeGain_ += fadeStep_;
        } else {
            return;
        }
    }
}

float TQFilterPattern::sweepFactor() const {
    const float speed = parameterValue(2);
    if (stepSweepMode_ == kSyncedMode) return kSynced[syncedIndex(speed)];
    if (stepSweepMode_ == kSyncedXMode) return kSyncedX[syncedXIndex(speed)];
    return speed < 0.5f ? speed * 1.99f + 0.01f : (speed - 0.5f) * 14.0f + 1.0f;
}

void TQFilterPattern::process(float* left, float* right, int frames) {
    if (patternMode_ == kPeriodicMode)
        processPeriodic(left, right, frames);
    else
        processSteps(left, right, frames);
}

void TQFilterPattern::processSteps(float* left, float* right, int frames) {
    int done = 0;
    // Every pass either consumes frames or changes the sweep's state; the
    // bound only guards against a parameter that stalls the sweep.
    for (int pass = 0; done < frames && pass < 64; ++pass) {
        const int n = frames - done;
        const float rate = baseRate_ * sweepFactor();
        float target = downward_ ? low_ : high_;
        if (!(std::fabs(target - current_) >= rate)) {
            if (stepSweepMode_ == kPingPong)
                downward_ = !downward_;
            else
                current_ = start_;
            target = downward_ ? low_ : high_;
        }
        const double toEndExact = rate > 0 ? std::fabs(target - current_) / rate : n;
        const int toEnd = static_cast<int>(std::min<double>(toEndExact, n));
        const int L = framesLeft_;
        int run;
        if (L - kFadeFrames >= n || L - kFadeFrames >= toEnd)
            run = toEnd;
        else if (L >= n || L >= toEnd)
            run = fadingOut_ ? toEnd : L - kFadeFrames;
        else
            run = L;
        run = std::clamp(run, 0, n);
        if (pass == 63) run = n;

        const float moved = rate * static_cast<float>(run);
        current_ = downward_ ? std::max(current_ - moved, low_) : std::min(current_ + moved, high_);
        filterRun(left + done, right + done, run, current_);
        fade(left + done, right + done, run);
        framesLeft_ -= run;
        framesElapsed_ += run;
        done += run;
        if (done >= frames) {
            if (framesLeft_ <= 0) startStep(false);
            break;
        }
        if (framesLeft_ < 1)
            startStep(false);
        else if (framesLeft_ <= kFadeFrames)
            fadingOut_ = true;
        else if (stepSweepMode_ == kPingPong)
            downward_ = !downward_;
        else
            current_ = start_;
    }
}

void TQFilterPattern::processPeriodic(float* left, float* right, int frames) {
    const float speed = parameterValue(2);
    int syncIndex = 0;
    if (sweepMode_ == kSyncedMode)
        syncIndex = syncedIndex(speed);
    else if (sweepMode_ >= kSyncedXMode)
        syncIndex = syncedXIndex(speed);
    const float r = parameterValue(3);
    float low = 0.05f, high = 0.7f;
    if (rangeMode_ == kNormal)
        high = 0.7f - 0.6075f * r;
    else if (rangeMode_ == kInverse)
        low = 0.025f + 0.5f * r;
    else if (rangeMode_ == kSmart)
        low = 0.025f + 0.24f * r, high = 0.7f - 0.30375f * r;
    const int q = patternFromParameter();
    static constexpr std::pair<int, std::uint32_t> kPairs[6] = {{0, 1}, {2, 2}, {1, 1}, {1, 29}, {3, 7}, {3, 7}};
    targetType_ = kPairs[q / 5].first;
    targetMove_ = kPairs[q / 5].second;
    if (frames <= 0) return;

    for (double& phase : syncPhases_)
        if (phase > 1.0) phase -= 1.0;
    const double p = syncPhases_[static_cast<std::size_t>(syncIndex)];
    double shape;
    switch (q % 5) {
    case 0:
        shape = p * p;
        break;
    case 1:
        shape = (1 - p) * (1 - p);
        break;
    case 2:
        shape = p <= 0.5 ? 2 * p : 2 - 2 * p;
        break;
    case 3:
        shape = 0.5 + 0.5 * std::sin(2 * M_PI * p);
        break;
    default:
        shape = p <= 0.5 ? 0.0 : 1.0;
        break;
    }
    const auto target = static_cast<float>(low + (high - low) * shape);
    if (target != lastTarget_) {
        lastTarget_ = target;
        smoothStepsLeft_ = std::max(1, static_cast<int>(rampSource_ * 6.5f));
        smoothStep_ = (target - smoothed_) / static_cast<float>(smoothStepsLeft_);
    }
    if (smoothStepsLeft_ > 0) {
        smoothed_ += smoothStep_;
        if (--smoothStepsLeft_ == 0) smoothed_ = lastTarget_;
    }
    current_ = smoothed_;

    filterRun(left, right, frames, current_);
    if (filterType_ == targetType_ && move_ == targetMove_) {
        fadingOut_ = false;
        fade(left, right, frames);
    } else {
        for (int i = 0; i < frames; ++i) {
            if (fadeGain_ < 0.0f) {
                left[i] = right[i] = 0.0f;
                continue;
            }
            left[i] *= fadeGain_, right[i] *= fadeGain_;
            fadeGain_ -= fadeStep_;
            if (fadeGain_ < 0.0f) {
                filterType_ = targetType_;
                move_ = targetMove_;
                resetFilters();
            }
        }
        fadeGain_ = std::max(fadeGain_, 0.0f);
    }

    const double beats = frames / static_cast<double>(context_->samplesPerBeat);
    if (sweepMode_ == kSyncedMode || sweepMode_ == kSyncedXMode) {
        for (std::size_t k = 0; k < syncPhases_.size(); ++k) syncPhases_[k] += beats * syncRates_[k];
    } else {
        syncPhases_[0] += beats * (speed * 6.0 + 0.5);
    }
}

}  // namespace mixlo
