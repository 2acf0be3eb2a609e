// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

#include "platform/media/MediaRecords.h"

namespace mixlo {

class MediaIndex;

// A word search over the index, restricted to folders and file types. A
// folder outside every indexed root becomes a root of its own ("search
// scope"): walked before the search answers, then watched with the rest.
class FileSearchQuery {
public:
    explicit FileSearchQuery(MediaIndex& index) : index_(index) {}

    // The words of a search text: white space and line ends around it go,
    // "*" counts as a space, runs of spaces separate words.
    static std::vector<std::string> words(std::string_view text);

    // Items with every word in one of the attributes, best first. Runs on
    // the calling thread; waits for new scope folders to be read.
    std::vector<MediaItemRecord> run(const MediaSearchRequest& request);

private:
    MediaIndex& index_;
};

}  // namespace mixlo
