// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/TimeParameters.h"

#include <cmath>
#include <cstdio>

#include "effects/EngineTables.h"
#include "effects/TQSystemInfo.h"

namespace mixlo {

std::uint32_t framesToNextGridPoint(int grid, double position, float samplesPerBeat) {
    static constexpr double kScale[6] = {0, 4.0, 2.0, 1.0, 0.5, 0.25};
    static constexpr double kBeats[6] = {0, 0.25, 0.5, 1.0, 2.0, 4.0};
    if (grid < 1 || grid > 5 || !std::isfinite(position)) return 0;
    double x = position * kScale[grid];
    double frac = x - std::trunc(x);
    if (frac == 0.0) return 0;
    double frames = (1.0 - frac) * static_cast<double>(samplesPerBeat) * kBeats[grid];
    // A negative position gives more than one grid step; the caller starts at once then.
    if (!(frames >= 0.0) || frames >= 4294967295.0) return 0;
    return static_cast<std::uint32_t>(frames);
}

std::uint32_t timeParameterFrames(float value, std::uint32_t mode, const TQSystemInfo& context) {
    switch (mode) {
    case 0:
        return static_cast<std::uint32_t>(straightDivisionList().pick(value).beats * context.samplesPerBeat);
    case 1:
        return static_cast<std::uint32_t>(dottedTripletDivisionList().pick(value).beats * context.samplesPerBeat);
    case 2:
        return static_cast<std::uint32_t>((1.0f - value) * context.sampleRate);
    default:
        return 0;
    }
}

std::string timeParameterText(float value, std::uint32_t mode) {
    if (mode == 0) return straightDivisionList().pick(value).name;
    if (mode == 1) return dottedTripletDivisionList().pick(value).name;
    if (mode != 2) return ".";
    float t = (1.0f - value) * 1000.0f;
    char text[32];
    if (t >= 1000.0f)
        std::snprintf(text, sizeof text, "%2.2f s", static_cast<double>(t) * 0.001);
    else
        std::snprintf(text, sizeof text, "%2.0f ms", static_cast<double>(t));
    return text;
}

}  // namespace mixlo
