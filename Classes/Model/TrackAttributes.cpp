// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/TrackAttributes.h"

namespace mixlo {

std::string displayTitleForTrack(TrackAttributes* track) {
    if (!track) return {};
    std::string title = track->artist();
    const std::string name = track->name();
    if (!name.empty()) title += " - " + name;
    for (std::size_t at; (at = title.find("  ")) != std::string::npos;) title.erase(at, 1);
    const char* space = " \t\n\r\v\f";
    const std::size_t first = title.find_first_not_of(space);
    if (first == std::string::npos) return {};
    return title.substr(first, title.find_last_not_of(space) - first + 1);
}

}  // namespace mixlo
