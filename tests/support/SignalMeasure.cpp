// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/support/SignalMeasure.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace mixlo::test {

double zeroCrossingFrequency(const std::vector<float>& samples, double sampleRate, std::size_t first,
                             std::size_t last) {
    last = std::min(last, samples.size());
    double firstCrossing = -1.0, lastCrossing = -1.0;
    int crossings = 0;
    for (std::size_t i = first + 1; i < last; ++i) {
        if (samples[i - 1] < 0.0f && samples[i] >= 0.0f) {
            const double at = static_cast<double>(i - 1) + samples[i - 1] / (samples[i - 1] - samples[i]);
            if (firstCrossing < 0.0) firstCrossing = at;
            lastCrossing = at;
            ++crossings;
        }
    }
    if (crossings < 2) return 0.0;
    return (crossings - 1) * sampleRate / (lastCrossing - firstCrossing);
}

float peak(const std::vector<float>& samples, std::size_t first, std::size_t last) {
    last = std::min(last, samples.size());
    float p = 0.0f;
    for (std::size_t i = first; i < last; ++i) p = std::max(p, std::fabs(samples[i]));
    return p;
}

std::vector<double> clickOnsets(const std::vector<float>& samples, std::size_t from) {
    const float threshold = 0.2f * peak(samples, from);
    const auto quiet = static_cast<std::int64_t>(0.2 * kSessionSampleRate);
    std::vector<double> found;
    std::int64_t last = -quiet - 1;
    for (std::size_t i = std::max<std::size_t>(from, 1); i < samples.size(); ++i) {
        const float a = std::fabs(samples[i - 1]), b = std::fabs(samples[i]);
        if (b < threshold || a >= threshold) continue;
        if (static_cast<std::int64_t>(i) - last > quiet)
            found.push_back(secondsFromFrames(static_cast<double>(i - 1) + (threshold - a) / (b - a)));
        last = static_cast<std::int64_t>(i);
    }
    return found;
}

float largestStep(const std::vector<float>& samples, std::size_t first) {
    float step = 0.0f;
    for (std::size_t i = first + 1; i < samples.size(); ++i)
        step = std::max(step, std::fabs(samples[i] - samples[i - 1]));
    return step;
}

double toneAmplitude(const std::vector<float>& samples, double frequency, double sampleRate) {
    const double w = 2.0 * std::numbers::pi * frequency / sampleRate;
    const double coeff = 2.0 * std::cos(w);
    double s1 = 0.0, s2 = 0.0;
    for (float v : samples) {
        const double s = v + coeff * s1 - s2;
        s2 = s1;
        s1 = s;
    }
    const double power = s1 * s1 + s2 * s2 - coeff * s1 * s2;
    return 2.0 * std::sqrt(std::max(power, 0.0)) / static_cast<double>(samples.size());
}

}  // namespace mixlo::test
