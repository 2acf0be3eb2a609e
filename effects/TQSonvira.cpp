// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TQSonvira.h"

#include <algorithm>
#include <cmath>
#include <cstdio>
#include <cstring>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {
namespace {

constexpr int kBands = TQBandBank::kBands;

// Frequency coefficients of the synthesis bank along "Sound": 11 rows of four
// points, spread across the bands; the last row repeats the one before.
constexpr float kSoundTable[11][4] = {
    {0.001f, 0.01f, 0.01f, 0.01f}, {0.001f, 0.1f, 0.2f, 0.3f}, {0.01f, 0.3f, 0.6f, 0.9f},   {0.1f, 0.2f, 0.4f, 0.7f},
    {0.2f, 0.3f, 0.4f, 0.5f},      {0.22f, 0.4f, 0.5f, 0.65f}, {0.32f, 0.35f, 0.65f, 0.8f}, {0.4f, 0.55f, 0.7f, 0.9f},
    {0.01f, 0.33f, 0.63f, 0.9f},   {0.001f, 0.1f, 0.2f, 0.5f}, {0.001f, 0.1f, 0.2f, 0.5f},
};

// Semitone offsets of the ten chord notes of each chord type.
constexpr float kChords[8][10] = {
    {0, 4, 7, 12, 16, 19, 24, 28, 31, 36},    {0, 3, 7, 12, 15, 19, 24, 27, 31, 36},
    {0, 2, 4, 6, 8, 10, 12, 14, 16, 18},      {0, 3, 6, 9, 12, 15, 18, 21, 24, 27},
    {0, 4, 8, 12, 16, 20, 24, 28, 32, 36},    {0, 5, 10, 15, 20, 25, 30, 35, 40, 45},
    {-12, 0, 12, 24, 0, -12, 12, 24, 0, -12}, {0, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f},
};

constexpr const char* kNoteNames[12] = {"C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B"};

// Four lanes of floats and their comparison masks.
using F4 = float __attribute__((vector_size(16)));
using I4 = int __attribute__((vector_size(16)));
F4 load(const float* p) {
    F4 v;
    std::memcpy(&v, p, sizeof v);
    return v;
}
void store(float* p, F4 v) { std::memcpy(p, &v, sizeof v); }

float unit(float v) { return std::isnan(v) ? 0.0f : std::clamp(v, 0.0f, 1.0f); }

int chordSizeOf(float v) { return std::clamp(static_cast<int>(9.5f * unit(v) + 1.0f), 1, 10); }

const DivisionList& arpeggioRates() { return tripletDivisionListWithOff(); }

}  // namespace

const TQSonvira::Bands& TQSonvira::analysisCoefficients() {
    static const Bands coefficients = [] {
        Bands f{};
        for (int b = 0; b < 18; ++b) f[static_cast<std::size_t>(b)] = 0.01f * static_cast<float>(b + 1);
        for (int b = 18; b < 31; ++b) f[static_cast<std::size_t>(b)] = 0.21f + 0.03f * static_cast<float>(b - 18);
        f[31] = 0.61f;
        return f;
    }();
    return coefficients;
}

TQSonvira::TQSonvira(int engineId, TQSystemInfo* context) : TQEffect(engineId, 4, context) {
    setName("TQSonvira");
    for (TQBandBank* bank : {&analysisLeft_, &analysisRight_}) {
        bank->frequency = analysisCoefficients();
        bank->damping.fill(0.25f);
    }
    gainTarget_[0] = 1.0f;
    selectWaveform();
    const char* names[4] = {"Sound", "Note", "Spread", "Arp"};
    const float defaults[4] = {0.41979599f, 0.0f, 0.8f, 0.0f};
    for (int i = 0; i < 4; ++i) {
        setParameterName(i, names[i]);
        setDefault(i, defaults[i]);
        setParameter(i, defaults[i]);
    }
}

void TQSonvira::setParameter(int index, float value) {
    if (index < 0 || index > 3) return;
    TQEffect::setParameter(index, value);
    switch (index) {
    case 0:
        setSound(unit(value));
        break;
    case 1:
        recomputeChord();
        recomputeVoiceGains();
        break;
    case 2:
        chordSize_ = chordSizeOf(value);
        recomputeChord();
        recomputeVoiceGains();
        break;
    case 3: {
        const double beats = arpeggioRates().pick(unit(value)).beats;
        const double frames = std::clamp(beats * context_->samplesPerBeat, 0.0, 1e9);
        stepLength_ = static_cast<std::uint32_t>(frames);
        recomputeVoiceGains();
        break;
    }
    }
}

void TQSonvira::setSound(float v) {
    const auto row = std::min(static_cast<int>(9.5f * v), 9);
    const float fr = 9.5f * v - static_cast<float>(row);
    for (int b = 0; b < kBands; ++b) {
        const float p = (static_cast<float>(b) / 32.0f) * 2.99f;
        const int c = static_cast<int>(p);
        const float fc = p - static_cast<float>(c);
        const float* r0 = kSoundTable[row];
        const float* r1 = kSoundTable[row + 1];
        synthesisTarget_[static_cast<std::size_t>(b)] =
            r0[c] * (1 - fr) * (1 - fc) + r0[c + 1] * (1 - fr) * fc + r1[c] * fr * (1 - fc) + r1[c + 1] * fr * fc;
    }
    const float q = 0.9f - 0.87f * v;
    synthesis_.damping.fill(q);
    outputGain_ = q >= 0.5f ? 1.0f : q * 1.22f + 0.39f;
}

int TQSonvira::baseNote(float v) const {
    v = unit(v);
    switch (noteRange_) {
    case 1:
        return static_cast<int>(48.0f + 24.5f * v);
    case 2:
        return static_cast<int>(36.0f + 24.5f * v);
    case 3:
        return static_cast<int>(36.0f + 12.5f * v);
    default:
        return static_cast<int>(48.0f + 12.5f * v);
    }
}

void TQSonvira::recomputeChord() {
    const auto n = static_cast<float>(baseNote(parameterValue(1)));
    const float* offsets = kChords[chord_];
    if (!manyVoices_) {
        for (int k = 0; k < 10; ++k)
            chordFrequencies_[static_cast<std::size_t>(k)] = context_->noteTable(n + offsets[k]);
        return;
    }
    float detune = 0.0f;
    for (int k = 0; k < kVoices; ++k) {
        const int j = k % chordSize_;
        if (k > 0 && j == 0) detune += 0.005f * static_cast<float>(chordSize_);
        chordFrequencies_[static_cast<std::size_t>(k)] = context_->noteTable(n + detune + offsets[j]);
    }
}

void TQSonvira::recomputeVoiceGains() {
    int voices;
    if (!arpeggiating())
        voices = manyVoices_ ? kVoices : std::max(chordSize_, 1);
    else
        voices = !manyVoices_ ? 1 : pattern_ <= kPingPong ? 3 : 6;
    for (int i = 1; i < kVoices; ++i)
        gainTarget_[static_cast<std::size_t>(i)] = i >= voices ? 0.0f
                                                   : i <= 5    ? 1.0f
                                                               : 1.0f - 0.02f * static_cast<float>(i - 5);
    normaliser_ = 1.0f / ((static_cast<float>(chordSize_) + 5.0f) * 0.1666f) * (manyVoices_ ? 0.4f : 1.0f);
}

void TQSonvira::selectWaveform() {
    switch (waveform_ % 4) {
    case 1:
        table_ = &triangleWavetable();
        break;
    case 2:
        table_ = &squareWavetable();
        break;
    case 3:
        table_ = &sineWavetable();
        break;
    default:
        table_ = &sawtoothWavetable();
        break;
    }
    manyVoices_ = waveform_ > 3;
}

void TQSonvira::setParameterMode(int index, std::uint32_t mode) {
    if (!acceptsMode(index, mode)) return;
    switch (index) {
    case 0:
        waveform_ = mode;
        selectWaveform();
        recomputeChord();
        recomputeVoiceGains();
        break;
    case 1:
        noteRange_ = mode;
        recomputeChord();
        recomputeVoiceGains();
        break;
    case 2:
        chord_ = mode;
        recomputeChord();
        recomputeVoiceGains();
        break;
    case 3:
        pattern_ = mode;
        counter_ = 0;
        direction_ = isDown(mode) ? -1 : 1;
        setParameterName(3, mode >= kTrigUp ? "Active" : "Arp");
        setParameter(3, parameterValue(3));
        break;
    }
}

std::uint32_t TQSonvira::getParameterMode(int index) const {
    switch (index) {
    case 0:
        return waveform_;
    case 1:
        return noteRange_;
    case 2:
        return chord_;
    case 3:
        return pattern_;
    default:
        return 0;
    }
}

std::string TQSonvira::getParameterText(int index, float value) const {
    char text[32];
    switch (index) {
    case 0:
        std::snprintf(text, sizeof text, "%3.0f", static_cast<double>(value * 100.0f));
        return text;
    case 1: {
        const int note = baseNote(value);
        std::snprintf(text, sizeof text, "%s%d", kNoteNames[note % 12], (note - 24) / 12);
        return text;
    }
    case 2:
        std::snprintf(text, sizeof text, "%d ", chordSizeOf(value));
        return text;
    case 3:
        if (pattern_ >= kTrigUp) return value > 0.5f ? "On" : "Off";
        return arpeggioRates().pick(unit(value)).name;
    default:
        return {};
    }
}

void TQSonvira::updateGlides() {
    if (arpeggiating()) {
        const bool second = (pattern_ == kUp2 || pattern_ == kDown2 || pattern_ == kPingPong2) && chordSize_ > 1;
        gainTarget_[1] = second ? 1.0f : 0.0f;
    }
    const float r = context_->glideFactor;
    auto glide = [r](const Bands& target, Bands& current, Bands& step) {
        for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); ++b) {
            step[b] = (target[b] - current[b]) * r;
            if (step[b] > -1e-10f && step[b] < 1e-10f) {
                step[b] = 0.0f;
                current[b] = target[b];
            }
        }
    };
    glide(synthesisTarget_, synthesis_.frequency, synthesisStep_);
    glide(gainTarget_, gainCurrent_, gainStep_);
}

int TQSonvira::start() {
    if (pattern_ >= kUp2) gainTarget_[1] = 1.0f;
    analysisLeft_.clear();
    analysisRight_.clear();
    synthesis_.clear();
    for (Follower* f : {&followLeft_, &followRight_}) {
        f->level.fill(0.0f);
        f->peak.fill(0.0f);
    }
    synthesis_.frequency = synthesisTarget_;
    synthesisStep_.fill(0.0f);
    gainCurrent_ = gainTarget_;
    gainStep_.fill(0.0f);
    counter_ = static_cast<int>(std::min<std::uint32_t>(stepLength_, 1u << 30));
    arpFrequencies_[0] = chordFrequencies_[0];
    if (isDown(pattern_)) {
        position_ = 0;
        direction_ = -1;
    } else if (isPingPong(pattern_)) {
        position_ = 1;
        direction_ = -1;
    } else {
        position_ = chordSize_ - 1;
        direction_ = 1;
    }
    stepCount_ = 0;
    noteEnvelope_ = 1.0f;
    attackDone_ = false;
    triggerArmed_ = true;
    return 1;
}

// Positions outside the chord read the voice array, which always holds 32 entries.
float TQSonvira::chordAt(int voice) const { return chordFrequencies_[static_cast<std::size_t>(voice & (kVoices - 1))]; }

void TQSonvira::arpeggiatorStep(int frames) {
    const auto length = static_cast<int>(std::min<std::uint32_t>(stepLength_, 1u << 30));
    counter_ = std::min(counter_ + frames, 1 << 30);
    if (pattern_ >= kTrigUp) {
        counter_ = 0;
        const float active = parameterValue(3);
        if (active > 0.5f && triggerArmed_) {
            counter_ = length;
            triggerArmed_ = false;
        }
        if (active < 0.5f) triggerArmed_ = true;
    }
    if (counter_ < length) return;
    attackDone_ = false;
    counter_ -= length;
    position_ += direction_;
    const int previousCount = stepCount_++;
    const int n = chordSize_;
    if (pattern_ == kPingPong2 && position_ >= n - 1) {
        direction_ = -1;
        position_ = n - 3;
    }
    if (position_ >= n) {
        if (pattern_ == kPingPong || pattern_ == kTrigPP || pattern_ == kTrig2PP) {
            direction_ = -1;
            position_ = n - 2;
        } else {
            position_ = 0;
        }
    }
    if (position_ < 0) {
        if (isPingPong(pattern_)) {
            direction_ = 1;
            position_ = 1;
        }
        if (isDown(pattern_)) position_ = n - 1;
    }
    if (pattern_ == kPingPong && previousCount >= 15) {
        position_ = 0;
        stepCount_ = 0;
        direction_ = 1;
    }
    arpFrequencies_[0] = chordAt(position_);
    if (manyVoices_) {
        arpFrequencies_[1] = chordAt(position_ + n);
        arpFrequencies_[2] = chordAt(position_ + 2 * n);
    }
    if (pattern_ >= kUp2 && pattern_ <= kPingPong2 && n >= 3) {
        const int p2 = position_ == n - 1 ? n - 2 : position_ + 1;
        if (manyVoices_) {
            arpFrequencies_[3] = chordAt(p2);
            arpFrequencies_[4] = chordAt(p2 + n);
            arpFrequencies_[5] = chordAt(p2 + 2 * n);
        } else {
            arpFrequencies_[1] = chordAt(p2);
        }
    }
}

// The follower works on four bands at a time, with selects in place of branches.
void TQSonvira::Follower::run(const Bands& bands, float threshold, float rate, float ceiling) {
    F4 sums{};
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); b += 4) {
        const F4 a = load(&bands[b]);
        F4 s = load(&step[b]);
        F4 l = load(&level[b]) - s;
        F4 p = load(&peak[b]);
        const I4 rise = (a > l) & (a > p) & (a > threshold);
        p = rise ? a : p;
        s = rise ? -rate * a : s;
        l = l < 0.0001f ? F4{} : l;
        const I4 fall = (p > 0.0f) & (l > p);
        p = fall ? F4{} : p;
        s = fall ? rate * l : s;
        store(&level[b], l);
        store(&peak[b], p);
        store(&step[b], s);
        sums += l;
    }
    const float sum = (sums[0] + sums[1]) + (sums[2] + sums[3]);
    const float excess = sum > 2.0f ? (sum - 2.0f) / 32.0f : 0.0f;
    for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); b += 4) {
        F4 x = load(&level[b]) - excess;
        x = x < 0.0f ? F4{} : x;
        x = x > ceiling ? ceiling - F4{} : x;
        store(&out[b], x);
    }
}

void TQSonvira::process(float* left, float* right, int frames) {
    const bool arp = arpeggiating();
    if (arp) arpeggiatorStep(frames);
    const float v = unit(parameterValue(0));
    const float threshold = v < 0.5f ? v / 2.0f : 0.25f + (0.5f - v) / 2.0f;
    const float rate = (1.0f + 4.0f * threshold) / (70.0f * context_->samplesPerMs + 1e-9f);
    const bool bright = waveform_ % 2 == 0;  // saw and square shapes
    const float gain = (arp ? outputGain_ * 0.98f : normaliser_ * outputGain_) * (bright ? 0.59f : 1.97f) * 1.3f;
    const bool enveloped = arp && pattern_ >= kUp2;
    const float decay = pattern_ <= kPingPong2 ? 1.0f / static_cast<float>(std::max<std::uint32_t>(stepLength_, 1))
                        : pattern_ <= kTrigPP  ? 0.0f
                                               : 0.0001f;
    const Bands& frequencies = arp ? arpFrequencies_ : chordFrequencies_;
    const float period = context_->samplePeriod;
    const float* values = table_->values.data();
    const float* slopes = table_->differences.data();
    bool synthesisGlides = false;
    for (float step : synthesisStep_) synthesisGlides = synthesisGlides || step != 0.0f;
    for (int i = 0; i < frames; ++i) {
        analysisLeft_.step(left[i]);
        followLeft_.run(analysisLeft_.output(), threshold, rate, 1.0f);
        analysisRight_.step(right[i]);
        followRight_.run(analysisRight_.output(), threshold, rate, 1.2f);
        // The voices four at a time: each lane does what one voice did alone.
        F4 carriers{};
        for (std::size_t k = 0; k < static_cast<std::size_t>(kVoices); k += 4) {
            F4 phase = load(&phases_[k]) + load(&frequencies[k]) * period;
            for (I4 over = phase > 1.0f; (over[0] | over[1] | over[2] | over[3]) != 0; over = phase > 1.0f)
                phase = over ? phase - 1.0f : phase;
            store(&phases_[k], phase);
            const F4 x = phase * 1024.0f;
            const I4 j = __builtin_convertvector(x, I4);
            const I4 at = j & 1023;
            const F4 value{values[at[0]], values[at[1]], values[at[2]], values[at[3]]};
            const F4 slope{slopes[at[0]], slopes[at[1]], slopes[at[2]], slopes[at[3]]};
            const F4 oscillator = value + (x - __builtin_convertvector(j, F4)) * slope;
            store(&oscillators_[k], oscillator);
            const F4 gains = load(&gainCurrent_[k]) + load(&gainStep_[k]);
            store(&gainCurrent_[k], gains);
            carriers += oscillator * gains;
        }
        float carrier = (carriers[0] + carriers[1]) + (carriers[2] + carriers[3]);
        carrier *= 0.2f;
        if (synthesisGlides)
            for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); b += 4)
                store(&synthesis_.frequency[b], load(&synthesis_.frequency[b]) + load(&synthesisStep_[b]));
        synthesis_.step(carrier);
        float g = gain;
        if (enveloped) {
            if (!attackDone_) {
                noteEnvelope_ += 1.0f / 64.0f;
                if (noteEnvelope_ > 1.0f) {
                    noteEnvelope_ = 1.0f;
                    attackDone_ = true;
                }
            } else {
                noteEnvelope_ = std::max(noteEnvelope_ - decay, 0.0f);
            }
            g *= noteEnvelope_;
        }
        const Bands& s = synthesis_.output();
        F4 sumLeft{}, sumRight{};
        for (std::size_t b = 0; b < static_cast<std::size_t>(kBands); b += 4) {
            const F4 band = load(&s[b]);
            sumLeft += load(&followLeft_.out[b]) * band;
            sumRight += load(&followRight_.out[b]) * band;
        }
        left[i] = g * ((sumLeft[0] + sumLeft[1]) + (sumLeft[2] + sumLeft[3]));
        right[i] = g * ((sumRight[0] + sumRight[1]) + (sumRight[2] + sumRight[3]));
    }
}

}  // namespace mixlo
