// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaScrollInsets.h"

namespace mixlo {

namespace {

constexpr double kBarHeight = 44, kCompactLandscapeBarHeight = 32;
constexpr double kTabletBottom = 55, kPhoneBottom = 48;

EdgeInsets phoneInsets(const PVMediaInsetSituation& s) {
    double bar = s.landscape && !s.phone6PlusClass ? kCompactLandscapeBarHeight : kBarHeight;
    return {s.statusBarHeight + bar, 0, kPhoneBottom, 0};
}

}  // namespace

std::optional<EdgeInsets> tableScrollInsets(const PVMediaInsetSituation& s) {
    if (!s.tablet) return phoneInsets(s);
    if (s.displayMode == 0) return EdgeInsets{kBarHeight, 0, kTabletBottom, 0};
    if (s.displayMode == 1) return EdgeInsets{s.statusBarHeight + kBarHeight, 0, kTabletBottom, 0};
    return std::nullopt;
}

EdgeInsets itemsScrollInsets(const PVMediaInsetSituation& s) {
    if (!s.tablet) return phoneInsets(s);
    return {s.navigationBarHeight + (s.displayMode == 1 ? s.statusBarHeight : 0), 0, kTabletBottom, 0};
}

EdgeInsets searchScrollInsets(const PVMediaInsetSituation& s) {
    if (!s.tablet) return phoneInsets(s);
    return {(s.inPopover ? s.statusBarHeight : 0) + kBarHeight, 0, kTabletBottom, 0};
}

EdgeInsets storeScrollInsets(const PVMediaInsetSituation& s) {
    if (s.displayMode == 1) return {kBarHeight, 0, 0, 0};
    if (s.tablet) return {kBarHeight, 0, kTabletBottom, 0};
    return phoneInsets(s);
}

}  // namespace mixlo
