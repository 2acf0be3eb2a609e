// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Store/PViTunesItem.h"

namespace mixlo {

enum class StoreReplyKind { TopItems, Search };

// What one store answer gives: its items in the answer's order, or the error
// delivered instead.
struct StoreReply {
    std::vector<Ref<PViTunesItem>> items;
    Ref<Error> error;
};

// Reads a 200 answer of the chart or the search: the content type must name
// JSON or JavaScript (1002), the body must be JSON nested at most 64 deep
// (1001), and each entry must have the form the store sends (1001). A chart
// without "feed.entry" is empty; a search without "results" fails. Problems
// are logged with the operation's name and at most 1 KiB of the answer.
StoreReply readStoreReply(StoreReplyKind kind, const std::string& contentType, std::string_view body,
                          const std::string& operation);

}  // namespace mixlo
