// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The source numbers of the library.
enum PVMediaSourceTag : std::int64_t {
    PVMediaSourceTagNone = 0,
    PVMediaSourceTagiTunes = 1,
    PVMediaSourceTagSpotify = 2,
    PVMediaSourceTagVideos = 3,
    PVMediaSourceTagHistory = 4,
};

// What names a source of the library: its display name, number and theme
// prefix ("itunes", "spotify", "videos", "history"), which begins the name of
// every style of its screens. Main thread.
class PVMediaSourceItem : public Object {
    MIXLO_OBJECT(PVMediaSourceItem)
public:
    PVMediaSourceItem() = default;

    const std::string& name() const { return name_; }
    void setName(std::string name) { name_ = std::move(name); }
    const std::string& details() const { return details_; }
    void setDetails(std::string details) { details_ = std::move(details); }
    std::int64_t tag() const { return tag_; }
    void setTag(std::int64_t tag) { tag_ = tag; }
    const std::string& themePrefix() const { return themePrefix_; }
    void setThemePrefix(std::string prefix) { themePrefix_ = std::move(prefix); }
    bool isCurrentSource() const { return currentSource_; }
    void setCurrentSource(bool current) { currentSource_ = current; }

    // The style of this source's screens with that suffix ("TableViewStyles"
    // gives "itunesTableViewStyles"); the bare suffix before a prefix is set.
    std::string styleName(std::string_view suffix) const { return themePrefix_ + std::string(suffix); }

private:
    std::string name_, details_, themePrefix_;
    std::int64_t tag_ = PVMediaSourceTagNone;
    bool currentSource_ = false;
};

}  // namespace mixlo
