// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQVowelFilterWhirlon.h"

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

struct Vowel {
    const char* name;
    float formant1, formant2;
};
constexpr Vowel kVowelTable[TQVowelFilterWhirlon::kVowels] = {{"U", 320, 800},   {"O", 500, 1000},  {"A:", 700, 1150},
                                                              {"A", 1000, 1400}, {"OE", 1500, 500}, {"UE", 1650, 320},
                                                              {"AE", 1800, 700}, {"E", 2300, 500},  {"I", 3200, 320}};

// State-variable coefficients by resonance row (0..10) and frequency column
// (c × rate / 20), one row-major run each.
constexpr float kG[121] = {
    0.0f, 0.28179f, 0.50392f, 0.67389f, 0.79907f, 0.88669f, 0.94379f, 0.97723f, 0.99363f, 0.99928f, 1.0f,
    0.0f, 0.26786f, 0.48407f, 0.65359f, 0.78162f, 0.87363f, 0.93532f, 0.97267f, 0.99182f, 0.99893f, 1.0f,
    0.0f, 0.26856f, 0.48734f, 0.65972f, 0.78975f, 0.88224f, 0.94279f, 0.97777f, 0.99423f, 0.99942f, 1.0f,
    0.0f, 0.27649f, 0.50324f, 0.68198f, 0.81531f, 0.90772f, 0.96477f, 0.99359f, 1.00275f, 1.00181f, 1.0f,
    0.0f, 0.28623f, 0.52349f, 0.71124f, 0.85073f, 0.94503f, 0.9993f,  1.02091f, 1.01969f, 1.0079f,  1.0f,
    0.0f, 0.29479f, 0.54314f, 0.74218f, 0.89103f, 0.99094f, 1.04567f, 1.06171f, 1.0489f,  1.02123f, 1.0f,
    0.0f, 0.30096f, 0.56004f, 0.77212f, 0.93399f, 1.04458f, 1.10525f, 1.12022f, 1.09724f, 1.04906f, 1.0f,
    0.0f, 0.30477f, 0.57404f, 0.80089f, 0.97993f, 1.10753f, 1.18205f, 1.20407f, 1.17679f, 1.10642f, 1.0f,
    0.0f, 0.30704f, 0.58651f, 0.83036f, 1.03154f, 1.18417f, 1.28356f, 1.32609f, 1.30851f, 1.22458f, 1.0f,
    0.0f, 0.30915f, 0.6f,     0.86424f, 1.09408f, 1.28234f, 1.42234f, 1.50739f, 1.52901f, 1.46875f, 1.0f,
    0.0f, 0.31287f, 0.61803f, 0.90798f, 1.17557f, 1.41421f, 1.61803f, 1.78201f, 1.90211f, 1.97538f, 1.0f,
};
constexpr float kK[121] = {
    2.0f,     1.71821f, 1.49608f, 1.32611f, 1.20093f, 1.11331f, 1.05621f, 1.02277f, 1.00637f, 1.00072f, 1.0f,
    1.91489f, 1.67581f, 1.48093f, 1.32643f, 1.20819f, 1.12193f, 1.06314f, 1.02696f, 1.00814f, 1.00107f, 1.0f,
    1.70715f, 1.531f,   1.38353f, 1.26343f, 1.16909f, 1.0987f,  1.05009f, 1.02033f, 1.0055f,  1.00057f, 1.0f,
    1.45825f, 1.34133f, 1.24241f, 1.16103f, 1.09683f, 1.04942f, 1.0181f,  1.0014f,  0.99642f, 0.99816f, 1.0f,
    1.21543f, 1.14522f, 1.0866f,  1.03954f, 1.00412f, 0.9806f,  0.96907f, 0.96905f, 0.97842f, 0.99199f, 1.0f,
    0.99227f, 0.95591f, 0.9278f,  0.90798f, 0.8968f,  0.89479f, 0.90257f, 0.92044f, 0.94731f, 0.9785f,  1.0f,
    0.78587f, 0.77299f, 0.76648f, 0.76669f, 0.77413f, 0.78964f, 0.81432f, 0.84938f, 0.89542f, 0.95031f, 1.0f,
    0.58928f, 0.59101f, 0.59814f, 0.61116f, 0.63087f, 0.65844f, 0.69558f, 0.74466f, 0.80887f, 0.89204f, 1.0f,
    0.39527f, 0.40389f, 0.41692f, 0.43503f, 0.45924f, 0.49105f, 0.53275f, 0.588f,   0.6631f,  0.77138f, 1.0f,
    0.1992f,  0.2072f,  0.21803f, 0.23231f, 0.25094f, 0.27533f, 0.30773f, 0.35206f, 0.41611f, 0.52063f, 1.0f,
    0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     0.0f,     1.0f,
};

enum Type : std::uint32_t { kHighpass = 0, kLowpass = 1, kBandpass = 2, kComb = 3 };
constexpr std::uint32_t kBaseCombLength = 512;

float saturate(float a) { return a * (1.0f - std::fabs(a) / 4.0f); }

}  // namespace

TQVowelFilterWhirlon::TQVowelFilterWhirlon(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("Vowelfilter");
    // The lines follow the engine's rate: a 45 Hz comb at any rate fits.
    const float fs = context_->sampleRate;
    combLength_ = static_cast<std::uint32_t>(static_cast<float>(kBaseCombLength) * context_->rateRatio);
    for (auto& formant : comb_)
        for (TQSampleBuffer& line : formant) line.grow(combLength_);
    columnScale_ = 20.0f / fs;
    biquadMax_ = fs * 0.47058824f;
    biquadMin_ = fs * 0.000040690105f;
    angular_ = 6.28319f / fs;
    const float w = 3.14159f / fs * std::min(fs, 6000.0f);
    t_ = w + 0.333333f * w * w * w + 0.133333f * w * w * w * w * w;
    inverseT1_ = 1.0f / (t_ + 1.0f);
    tMinus1_ = t_ - 1.0f;
    const char* names[4] = {"Vowel A", "Vowel B", "Vowel Mix", "Resonance"};
    const float defaults[4] = {0.1099f, 1.0f, 0.7299f, 1.0f};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
}

int TQVowelFilterWhirlon::vowelIndex(float value) {
    if (std::isnan(value)) return 0;
    return std::clamp(static_cast<int>(std::clamp(value, -1.0f, 2.0f) * 8.0f + 0.5f), 0, kVowels - 1);
}

void TQVowelFilterWhirlon::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
    case 1: {
        const Vowel& v = kVowelTable[vowelIndex(value)];
        float* target = index == 0 ? vowelA_ : vowelB_;
        target[0] = v.formant1;
        target[1] = v.formant2;
        recompute();
        break;
    }
    case 3:
        rho_ = std::pow(std::isnan(value) ? 0.0f : std::clamp(value, 0.0f, 1.0f), 0.84f);
        recompute();
        break;
    }
}

void TQVowelFilterWhirlon::setParameterMode(int index, std::uint32_t mode) {
    if (index == 0 && acceptsMode(index, mode)) type_ = mode;
}

std::uint32_t TQVowelFilterWhirlon::getParameterMode(int index) const { return index == 0 ? type_ : 0; }

std::string TQVowelFilterWhirlon::getParameterText(int index, float value) const {
    if (index == 0 || index == 1) return kVowelTable[vowelIndex(value)].name;
    if (index != 2 && index != 3) return {};
    char text[32];
    std::snprintf(text, sizeof text, "%3.2f", static_cast<double>(value * 100.0f));
    return text;
}

void TQVowelFilterWhirlon::lookup(int which, float cap) {
    const float x = formants_[which] * columnScale_;
    const int whole = static_cast<int>(x - 0.5f);
    const int c = std::clamp(whole, 0, 10);
    const float fc = whole >= 10 ? 0.0f : x - static_cast<float>(whole);
    const float p = 10.0f * std::min(std::max(rho_, 0.0f), cap);
    const int r = std::clamp(static_cast<int>(p - 0.5f), 0, 9);
    const float fr = p - static_cast<float>(r);
    auto cell = [](const float* table, int at) { return table[std::min(at, 120)]; };
    const int at = r * 11 + c;
    auto mix = [&](const float* t) {
        return cell(t, at) * (1 - fc) * (1 - fr) + cell(t, at + 1) * fc * (1 - fr) + cell(t, at + 11) * (1 - fc) * fr +
               cell(t, at + 12) * fc * fr;
    };
    g_[which] = mix(kG);
    k_[which] = mix(kK);
}

void TQVowelFilterWhirlon::recompute() {
    for (int f = 0; f < 2; ++f) {
        formants_[f] = vowelA_[f] + mix_ * (vowelB_[f] - vowelA_[f]);
        if (type_ == kHighpass || type_ == kBandpass) lookup(f, type_ == kHighpass ? 0.96f : 0.8f);
        const float hz = std::clamp(formants_[f], biquadMin_, biquadMax_);
        const float omega = hz * angular_;
        const float s = std::sin(omega);
        const float c = std::sin(omega + 1.5707964f);
        const float alpha = s * (1.0f - 0.98f * rho_);
        const float a0 = 1.0f + alpha;
        b0_[f] = (s / 2.0f) / a0;
        b1_[f] = (-s / 2.0f) / a0;
        f1_[f] = 2.0f * c / a0;
        f2_[f] = -(1.0f - alpha) / a0;
        delay_[f] = context_->sampleRate / (2.0f * std::max(formants_[f], 45.0f));
    }
}

void TQVowelFilterWhirlon::updateGlides() {
    const float target = parameterValue(2);
    if (target != mixLastTarget_) {
        mixLastTarget_ = target;
        mixStepsLeft_ = 24.0f * context_->controlPeriodsPerMs;
        mixStep_ = (mix_ - target) / mixStepsLeft_;
    }
    if (mix_ != mixLastTarget_) {
        mix_ -= mixStep_;
        mixStepsLeft_ -= 1.0f;
        if (!(mixStepsLeft_ > 0.0f)) {
            mix_ = mixLastTarget_;
            mixStep_ = 0;
        }
    }
    recompute();
}

int TQVowelFilterWhirlon::start() {
    // A new switch-on starts from silence: nothing of the last use rings on.
    for (int f = 0; f < 2; ++f) {
        for (int ch = 0; ch < 2; ++ch) {
            svf_[f][ch] = svfSecond_[f][ch] = Svf{};
            y1_[f][ch] = y2_[f][ch] = 0;
            pole_[f][ch] = OnePole{};
            comb_[f][ch].clear();
        }
        x1_[f] = 0;
        write_[f] = 0;
        combLeftOut_[f] = combRightRead_[f] = 0;
    }
    return 1;
}

float TQVowelFilterWhirlon::lowPass(OnePole& state, float u) const {
    state.v1 = state.v;
    state.v = (u - tMinus1_ * state.v) * inverseT1_;
    return t_ * (state.v + state.v1);
}

float TQVowelFilterWhirlon::combStep(int f, float xLeft, float xRight, float& yRight) {
    const float feedback = -rho_;
    const float aLeft = xLeft + feedback * combLeftOut_[f];
    yRight = lowPass(pole_[f][1], combRightRead_[f]);
    const float aRight = xRight + feedback * yRight;
    float* lineLeft = comb_[f][0].data();
    float* lineRight = comb_[f][1].data();
    const std::uint32_t w = write_[f];
    lineLeft[w] = saturate(aLeft);
    lineRight[w] = saturate(aRight);
    // Floor, then wrap: the delay stays the same across the wrap.
    const auto n = static_cast<std::int64_t>(combLength_);
    std::int64_t q = static_cast<std::int64_t>(std::floor(static_cast<float>(w) - delay_[f]));
    q = ((q % n) + n) % n;
    const float readLeft = lineLeft[q];
    combRightRead_[f] = lineRight[q];
    write_[f] = w + 1 >= combLength_ ? 0 : w + 1;
    combLeftOut_[f] = lowPass(pole_[f][0], readLeft);
    return combLeftOut_[f];
}

void TQVowelFilterWhirlon::process(float* left, float* right, int frames) {
    float* io[2] = {left, right};
    for (int i = 0; i < frames; ++i) {
        float sum[2] = {0, 0};
        switch (type_) {
        case kHighpass:
            for (int ch = 0; ch < 2; ++ch) {
                svf_[0][ch].bandPass(io[ch][i], g_[0], k_[0]);
                const float high = svf_[0][ch].h;
                sum[ch] = high + svf_[1][ch].bandPass(io[ch][i], g_[1], k_[1]);
            }
            break;
        case kLowpass:
            for (int ch = 0; ch < 2; ++ch) {
                const float x = io[ch][i];
                for (int f = 0; f < 2; ++f) {
                    const float y = b0_[f] * x + b1_[f] * x1_[ch] + f1_[f] * y1_[f][ch] + f2_[f] * y2_[f][ch];
                    y2_[f][ch] = y1_[f][ch];
                    y1_[f][ch] = y;
                    sum[ch] += y;
                }
                x1_[ch] = x;
            }
            break;
        case kBandpass:
            for (int ch = 0; ch < 2; ++ch)
                for (int f = 0; f < 2; ++f)
                    sum[ch] += svfSecond_[f][ch].bandPass(svf_[f][ch].bandPass(io[ch][i], g_[f], k_[f]), g_[f], k_[f]);
            break;
        default:
            for (int f = 0; f < 2; ++f) {
                float yRight = 0;
                sum[0] += combStep(f, left[i], right[i], yRight);
                sum[1] += yRight;
            }
            break;
        }
        left[i] = sum[0] * 0.7f;
        right[i] = sum[1] * 0.7f;
    }
}

}  // namespace mixlo
