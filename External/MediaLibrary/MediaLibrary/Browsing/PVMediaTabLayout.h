// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <vector>

#include "platform/runtime/Value.h"
#include "platform/ui/TraitCollection.h"

namespace mixlo {

inline constexpr const char* kPVMediaLibraryTabBarItemOrder = "PVMediaLibraryTabBarItemOrder";

// The tabs of the device music library, by their stable tag: the stored tab
// order and the saved selection name them by it.
enum PVMediaTabTag : std::int64_t {
    PVMediaTabTagPlaylists = 0,
    PVMediaTabTagArtists = 1,
    PVMediaTabTagSongs = 2,
    PVMediaTabTagQueue = 3,
    PVMediaTabTagAlbums = 4,
    PVMediaTabTagGenres = 5,
    PVMediaTabTagMore = 8,
    PVMediaTabTagMyFiles = 9,
};

// Playlists, Songs, Artists, Queue, Albums, Genres, My Files.
const std::vector<std::int64_t>& defaultTabOrder();

// The tabs a stored order names, in its order: each tab once, at its first
// place; entries that are not integers or name no tab are skipped. The tabs
// it leaves out follow in the default order. Anything but an array (or an
// empty one) gives the default order.
std::vector<std::int64_t> tabOrderFromStoredValue(const Value& stored);
// The same against another source's tabs, `known` in their default order.
std::vector<std::int64_t> tabOrderFromStoredValue(const Value& stored, const std::vector<std::int64_t>& known);

// Where the library's source is shown: the device's idiom and horizontal
// size class, the width of the source's view, and the interface orientation
// (3 and 4 are landscape).
struct PVMediaTabSituation {
    UserInterfaceIdiom idiom = UserInterfaceIdiom::Phone;
    UserInterfaceSizeClass horizontalSizeClass = UserInterfaceSizeClass::Compact;
    double width = 320;
    std::int64_t orientation = 1;
};

struct PVMediaTabList {
    std::vector<std::int64_t> tags;
    std::size_t maxNumberOfTabs = 0;
    bool operator==(const PVMediaTabList&) const = default;
};

// The device library's tabs for a situation. A tablet in regular width, or
// in compact width wider than 450 points, shows every tab (no Queue tab in
// regular-width landscape: the queue drawer holds it); so does a phone in
// regular width. Everything else is narrow: at most five places, in the
// stored order.
PVMediaTabList deviceLibraryTabList(const PVMediaTabSituation& situation, const Value& storedOrder);

// The width of each tab of a library tab bar: 64 points in compact width, 80
// in regular; unspecified, the bar's width shared by the tabs in landscape,
// else 64.
double libraryTabWidth(UserInterfaceSizeClass sizeClass, double barWidth, std::size_t tabs, bool landscape);
// The x of the first of `tabs` tabs `tabWidth` wide, the row centred in the
// bar (overflowing equally on both sides when it does not fit).
double libraryTabRowStart(double barWidth, std::size_t tabs, double tabWidth);

}  // namespace mixlo
