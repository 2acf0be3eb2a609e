// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"

#include <cmath>
#include <cstdio>

#include "platform/runtime/SingleArgumentFormat.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

std::vector<std::vector<AutomixPanelRow>> automixPanelSections(bool matchEnabled) {
    using R = AutomixPanelRow;
    if (matchEnabled) return {{R::Match}, {R::Transition}};
    return {{R::Match, R::Queue, R::Source}, {R::Shuffle, R::Transition}};
}

AutomixMatchAccessory automixMatchAccessory(bool matchEnabled, bool automixRunning, bool matchIsLoading) {
    if (matchEnabled && automixRunning) return AutomixMatchAccessory::ActiveLabel;
    if (matchIsLoading) return AutomixMatchAccessory::Spinner;
    return AutomixMatchAccessory::Switch;
}

std::string automixSongCountText(std::uint64_t count) {
    return formatWithSingleArgument(localizedString(count == 1 ? "%d Song" : "%d Songs"),
                                    Value(static_cast<std::int64_t>(count)));
}

namespace {
// Whole seconds without a fraction, else one decimal ("3", "2.5").
std::string secondsText(double seconds) {
    if (!std::isfinite(seconds) || seconds < 0) seconds = 0;
    char buffer[32];
    if (std::fabs(seconds - std::round(seconds)) < 0.05)
        std::snprintf(buffer, sizeof buffer, "%.0f", std::round(seconds));
    else
        std::snprintf(buffer, sizeof buffer, "%.1f", seconds);
    return buffer;
}
}  // namespace

std::string automixTransitionDetail(const std::string& transitionName, double seconds, bool autoSync) {
    std::string text = localizedString(transitionName) + " \u2022 " +
                       formatWithSingleArgument(localizedString("%@ sec"), Value(secondsText(seconds)));
    if (autoSync) text += " \u2022 " + localizedString("Auto-Sync BPM");
    return text;
}

AutomixPick automixPickOutcome(std::int64_t currentGroupingType, const Value& currentID,
                               std::int64_t pickedGroupingType, const Value& pickedID, bool pickedObjectsEmpty) {
    if (currentGroupingType == pickedGroupingType && currentID == pickedID) return AutomixPick::Unchanged;
    if (pickedObjectsEmpty && !(pickedID == Value(kCollectionPickerNoneID))) return AutomixPick::NoTracks;
    return AutomixPick::Apply;
}

bool collectionPickerRowIsChecked(int row, const Value& rowID, const Value& selectedID,
                                  std::int64_t selectedGroupingType, std::int64_t shownGroupingType) {
    if (rowID.isNilOrNull() || !(rowID == selectedID)) return false;
    return row == 0 || selectedGroupingType == shownGroupingType;
}

CollectionPickerStart musicLibraryPickerStart(std::int64_t groupingType, const Value& selectedID) {
    if (groupingType != kCollectionPickerPlaylists && groupingType != kCollectionPickerAlbums)
        return {kCollectionPickerPlaylists, Value()};
    return {groupingType, selectedID};
}

std::string collectionPickerDetail(std::uint64_t count, bool smartPlaylist) {
    return smartPlaylist ? localizedString("Smart Playlist") : automixSongCountText(count);
}

std::vector<QueueToolbarItem> automixQueueToolbar(bool editing, std::uint64_t count) {
    using T = QueueToolbarItem;
    if (editing) return {T::Done, T::FlexibleSpace, T::Clear};
    std::vector<T> items;
    if (count > 0) items.push_back(T::Edit);
    items.insert(items.end(), {T::FlexibleSpace, T::Count, T::FlexibleSpace, T::Add});
    return items;
}

}  // namespace mixlo
