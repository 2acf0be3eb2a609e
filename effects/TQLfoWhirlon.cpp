// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQLfoWhirlon.h"

#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

double fraction(double x) { return x - std::trunc(x); }

}  // namespace

TQLfoWhirlon::TQLfoWhirlon(TQSystemInfo* context) : TQEffect(0, 2, context), glideTable(context, 16, 1) {
    stepValues[2] = 0.5f;
    join(context, this);
}

TQLfoWhirlon::~TQLfoWhirlon() { leave(context_, this); }

void TQLfoWhirlon::setParameter(int index, float value) {
    if (index == 0) {
        phaseOffset_ = value;
    } else if (index == 1) {
        if (value == rateValue_ && rateMode_ == rateModeUsed_) return;
        rateValue_ = value;
        rateModeUsed_ = rateMode_;
        recomputeIncrement();
    }
}

void TQLfoWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (index == 0 && mode <= 2) rateMode_ = static_cast<std::int32_t>(mode);
}

std::uint32_t TQLfoWhirlon::getParameterMode(int index) const {
    return index == 0 ? static_cast<std::uint32_t>(rateMode_) : 0;
}

void TQLfoWhirlon::tempoChanged() { recomputeIncrement(); }

void TQLfoWhirlon::recomputeIncrement() {
    double frames = 0;
    float v = rateValue_ < 0 ? 0.0f : rateValue_;
    if (rateModeUsed_ == 0) {
        frames = static_cast<int>(barDivisionListWithOff().pick(v).beats * context_->samplesPerBeat);
    } else if (rateModeUsed_ == 1) {
        frames = static_cast<int>(barTripletDivisionListWithOff().pick(v).beats * context_->samplesPerBeat);
    } else if (rateModeUsed_ == 2) {
        double b = 1.0 - 0.97902006 * v;
        frames = static_cast<int>(b * b * b * context_->sampleRate * 4.0 + 32.0);
    }
    static constexpr double kMultipliers[4] = {1.0, 0.5, 0.25, 0.125};
    int m = static_cast<int>(rateMultiplierSelector * 3.99f);
    m = m < 0 ? 0 : m > 3 ? 3 : m;
    phaseIncrement_ = frames != 0 ? context_->controlPeriodLength * (1.0 / (2.0 * frames)) * kMultipliers[m] : 0.0;
}

float TQLfoWhirlon::output(float p) {
    float y = 0;
    switch (shape) {
    case 0: {
        const Wavetable& sine = sineWavetable();
        float position = p * 1024.0f;
        int whole = static_cast<int>(position);
        int index = (whole + 768) % 1024;
        float s = sine.values[static_cast<std::size_t>(index)] +
                  (position - static_cast<float>(whole)) * sine.differences[static_cast<std::size_t>(index)];
        y = s * 0.5f + 0.5f;
        break;
    }
    case 1:
    case 2: {
        int k = static_cast<int>(p * 1.999999f);
        y = k == 0 ? 2 * p : k == 1 ? 2 - 2 * p : 0.0f;
        if (shape == 2) y *= y;
        break;
    }
    case 3:
        y = p <= 0.5f ? 1.0f : 0.0f;
        break;
    case 4:
        y = p <= 0.75f ? 1.0f : 0.0f;
        break;
    case 5:
        y = p;
        break;
    case 6:
        y = p * p;
        break;
    case 7:
        y = 1 - (1 - p) * (1 - p);
        break;
    case 8:
        y = 1 - p;
        break;
    case 9:
        y = (1 - p) * (1 - p);
        break;
    case 10:
        y = 1 - p * p;
        break;
    case 11:
    case 12: {
        int k = static_cast<int>(2 * p);
        if (k != lastRandomSlot_) {
            lastRandomSlot_ = k;
            if (shape == 12) previousRandom_ = currentRandom_;
            currentRandom_ = random_.next();
        }
        y = shape == 11 ? currentRandom_ * 0.5f + 0.5f
                        : (previousRandom_ + (currentRandom_ - previousRandom_) * p) * 0.5f + 0.5f;
        break;
    }
    case 13: {
        int index = static_cast<int>(stepPhase_) + static_cast<int>(phaseOffset_ * 15.0f);
        if (index >= 16) {
            index -= 16;
            if (playMode == 1) finished_ = true;
        }
        index = index < 0 ? 0 : index > 15 ? 15 : index;
        y = stepValues[static_cast<std::size_t>(index)];
        break;
    }
    default:
        y = 0;
        break;
    }
    if (quantiseSteps != 0) {
        y = std::trunc(y * static_cast<float>(quantiseSteps + 1)) / static_cast<float>(quantiseSteps);
        if (y > 1.0f) y = 1.0f;
    }
    return y;
}

float TQLfoWhirlon::nextValue() {
    if (!finished_) {
        phase_ += phaseIncrement_;
        if (phase_ > 1.0) {
            phase_ -= 1.0;
            if (playMode == 1) {
                finished_ = true;
                phase_ = 1.0;
            }
        }
    }
    if (playMode == 2) {
        phase_ = context_->transportRunning == 0.0f
                     ? 0.0
                     : fraction(context_->beatPosition * context_->controlPeriodsPerBeat * phaseIncrement_);
    }
    if (shape == 13) {
        if (!finished_) stepPhase_ += static_cast<float>(phaseIncrement_);
        if (playMode == 2) {
            stepPhase_ = context_->transportRunning == 0.0f
                             ? 0.0f
                             : static_cast<float>(fraction(context_->beatPosition * context_->controlPeriodsPerBeat *
                                                           phaseIncrement_ * 0.0625) *
                                                  16.0);
        } else if (stepPhase_ >= 16.0f) {
            stepPhase_ -= 16.0f;
        }
    }
    float p = phaseOffset_ + static_cast<float>(phase_);
    if (p > 1.0f) p -= 1.0f;
    return output(p);
}

float TQLfoWhirlon::restartValue() {
    finished_ = false;
    phase_ = 0;
    stepPhase_ = 0;
    previousRandom_ = 0;
    float p = phaseOffset_;
    if (p > 1.0f) p -= 1.0f;
    return output(p);
}

std::string TQLfoWhirlon::getParameterText(int index, float value) const {
    char text[32];
    if (index == 0) {
        std::snprintf(text, sizeof text, "%3.0f", static_cast<double>(value * 360.0f));
        return text;
    }
    if (index != 1) return TQEffect::getParameterText(index, value);
    if (rateMode_ == 0) return barDivisionListWithOff().pick(value).name;
    if (rateMode_ == 1) return barTripletDivisionListWithOff().pick(value).name;
    if (rateMode_ != 2) return ".";
    double b = 1.0 - 0.999 * value;
    std::snprintf(text, sizeof text, "%3.2f hz", 2000.0 / (b * b * b * 4000.0 + 32.0));
    return text;
}

}  // namespace mixlo
