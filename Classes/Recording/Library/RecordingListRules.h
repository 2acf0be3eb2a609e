// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string_view>
#include <vector>

#include "Classes/Recording/Library/QORecording.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

// What the recordings panel decides about its list, without a window.
namespace RecordingListRules {

using Recordings = std::vector<Ref<QORecording>>;

// A video recording's file ends in ".mov", in any case.
bool isVideoRecordingPath(std::string_view path);

// Content mode 0 keeps the audio recordings, 1 the video ones, in the list's order.
Recordings filtered(const Recordings& recordings, std::int64_t contentMode);

// The content mode that shows the library's newest (first) recording.
std::int64_t contentModeShowingNewest(const Recordings& libraryList);

// How the table follows a new list: rows deleted (indexes in the old list)
// and inserted (in the new one), or a reload; `delta` is the number of rows
// the list grew by when it is animated row by row, 0 on a reload.
struct ListChange {
    std::vector<int> deletedRows;
    std::vector<int> insertedRows;
    bool reload = false;
    int delta = 0;
};
// Row by row only when there was a non-empty old list of another length and
// the new one is not empty and the rows do not cancel out; otherwise a reload.
ListChange listChange(const std::optional<Recordings>& oldList, const Recordings& newList);

}  // namespace RecordingListRules

}  // namespace mixlo
