// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

const std::vector<std::int64_t>& defaultTabOrder() {
    static const std::vector<std::int64_t> order{PVMediaTabTagPlaylists, PVMediaTabTagSongs,  PVMediaTabTagArtists,
                                                 PVMediaTabTagQueue,     PVMediaTabTagAlbums, PVMediaTabTagGenres,
                                                 PVMediaTabTagMyFiles};
    return order;
}

std::vector<std::int64_t> tabOrderFromStoredValue(const Value& stored) {
    return tabOrderFromStoredValue(stored, defaultTabOrder());
}

std::vector<std::int64_t> tabOrderFromStoredValue(const Value& stored, const std::vector<std::int64_t>& known) {
    std::vector<std::int64_t> order;
    if (stored.kind() == Value::Kind::Array)
        for (const Value& entry : stored.arrayValue()) {
            const Value::Kind kind = entry.kind();
            if (kind != Value::Kind::Int32 && kind != Value::Kind::Int64 && kind != Value::Kind::UInt64) continue;
            const std::int64_t tag = entry.int64Value();
            if (std::find(known.begin(), known.end(), tag) == known.end()) continue;
            if (std::find(order.begin(), order.end(), tag) == order.end()) order.push_back(tag);
        }
    for (std::int64_t tag : known)
        if (std::find(order.begin(), order.end(), tag) == order.end()) order.push_back(tag);
    return order;
}

PVMediaTabList deviceLibraryTabList(const PVMediaTabSituation& s, const Value& storedOrder) {
    const bool regular = s.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    const bool compact = s.horizontalSizeClass == UserInterfaceSizeClass::Compact;
    const bool tablet = s.idiom == UserInterfaceIdiom::Pad;
    const bool wide = tablet && (regular || (compact && s.width > 450.0));
    if (wide) {
        if (regular && (s.orientation == 3 || s.orientation == 4)) {
            std::vector<std::int64_t> tags = defaultTabOrder();
            tags.erase(std::remove(tags.begin(), tags.end(), PVMediaTabTagQueue), tags.end());
            return {tags, 10};
        }
        return {defaultTabOrder(), 10};
    }
    if (s.idiom == UserInterfaceIdiom::Phone && regular) return {defaultTabOrder(), 10};
    return {tabOrderFromStoredValue(storedOrder), 5};
}

double libraryTabWidth(UserInterfaceSizeClass sizeClass, double barWidth, std::size_t tabs, bool landscape) {
    if (sizeClass == UserInterfaceSizeClass::Compact) return 64;
    if (sizeClass == UserInterfaceSizeClass::Regular) return 80;
    if (landscape && tabs > 0) return barWidth / static_cast<double>(tabs);
    return 64;
}

double libraryTabRowStart(double barWidth, std::size_t tabs, double tabWidth) {
    return std::floor((barWidth - static_cast<double>(tabs) * tabWidth) / 2);
}

}  // namespace mixlo
