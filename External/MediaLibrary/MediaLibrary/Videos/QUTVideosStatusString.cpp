// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"

#include <cstdio>

#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

std::string videosStatusString(std::size_t count) {
    if (count == 0) return {};
    const std::string pattern = localizedString(count == 1 ? "%d Video" : "%d Videos");
    return format(pattern, static_cast<int>(count));
}

}  // namespace mixlo
