// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaPlayerTimeTexts.h"

#include <cmath>
#include <cstdio>

namespace mixlo {

namespace {
constexpr double kLongestSeconds = 3600.0 * 1e6;

double sane(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) return 0.0;
    return std::fmin(seconds, kLongestSeconds);
}

std::string minutesAndSeconds(const char* sign, double wholeSeconds) {
    const auto seconds = static_cast<long long>(wholeSeconds);
    char text[48];
    std::snprintf(text, sizeof text, "%s%lld:%02lld", sign, seconds / 60, seconds % 60);
    return text;
}
}  // namespace

std::string playerElapsedTimeText(double currentTime) { return minutesAndSeconds("", std::ceil(sane(currentTime))); }

std::string playerRemainingTimeText(double duration, double currentTime) {
    const double left = sane(duration) - sane(currentTime);
    return minutesAndSeconds("-", std::trunc(left > 0 ? left : 0.0));
}

}  // namespace mixlo
