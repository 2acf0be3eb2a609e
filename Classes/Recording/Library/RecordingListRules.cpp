// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/Library/RecordingListRules.h"

#include <algorithm>
#include <cctype>

namespace mixlo::RecordingListRules {

namespace {
bool contains(const Recordings& list, const QORecording& recording) {
    return std::any_of(list.begin(), list.end(), [&](const Ref<QORecording>& r) { return r->isEqual(&recording); });
}
}  // namespace

bool isVideoRecordingPath(std::string_view path) {
    constexpr std::string_view kVideoExtension = ".mov";
    if (path.size() < kVideoExtension.size()) return false;
    const std::string_view tail = path.substr(path.size() - kVideoExtension.size());
    return std::equal(tail.begin(), tail.end(), kVideoExtension.begin(),
                      [](char a, char b) { return std::tolower(static_cast<unsigned char>(a)) == b; });
}

Recordings filtered(const Recordings& recordings, std::int64_t contentMode) {
    Recordings result;
    for (const Ref<QORecording>& r : recordings)
        if (isVideoRecordingPath(r->path()) == (contentMode == 1)) result.push_back(r);
    return result;
}

std::int64_t contentModeShowingNewest(const Recordings& libraryList) {
    return !libraryList.empty() && isVideoRecordingPath(libraryList.front()->path()) ? 1 : 0;
}

ListChange listChange(const std::optional<Recordings>& oldList, const Recordings& newList) {
    ListChange change;
    if (!oldList || oldList->size() == newList.size() || oldList->empty() || newList.empty()) {
        change.reload = true;
        return change;
    }
    for (std::size_t i = 0; i < oldList->size(); ++i)
        if (!contains(newList, *(*oldList)[i])) change.deletedRows.push_back(static_cast<int>(i));
    for (std::size_t i = 0; i < newList.size(); ++i)
        if (!contains(*oldList, *newList[i])) change.insertedRows.push_back(static_cast<int>(i));
    change.delta = static_cast<int>(change.insertedRows.size()) - static_cast<int>(change.deletedRows.size());
    // Rows that do not add up to the new length (an entry listed twice) cannot animate.
    const int grown = static_cast<int>(newList.size()) - static_cast<int>(oldList->size());
    if (change.delta == 0 || change.delta != grown) change = ListChange{{}, {}, true, 0};
    return change;
}

}  // namespace mixlo::RecordingListRules
