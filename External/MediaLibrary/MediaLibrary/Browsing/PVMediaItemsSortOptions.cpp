// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaItemsSortOptions.h"

#include <array>

#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

struct OptionRow {
    int option;
    const char* title;
    const char* key;
};

constexpr std::array kSheetOptions{
    OptionRow{PVMediaItemsSortOptionBPM, "BPM", "bpm"},
    OptionRow{PVMediaItemsSortOptionTitle, "Title", "title"},
    OptionRow{PVMediaItemsSortOptionArtist, "Artist", "artist"},
    OptionRow{PVMediaItemsSortOptionTime, "Time", "time"},
    OptionRow{PVMediaItemsSortOptionKey, "Key", "key"},
};

}  // namespace

std::optional<std::string> keyForSortOption(int option, bool keySupported) {
    if (option == PVMediaItemsSortOptionKey && !keySupported) return std::nullopt;
    for (const auto& row : kSheetOptions)
        if (row.option == option) return std::string(row.key);
    return std::nullopt;
}

bool displaysSectionsWhenSorted(int option) { return option != PVMediaItemsSortOptionTime; }

std::vector<PVMediaSortSheetButton> sortSheetButtons(const std::optional<PVMediaSortDescriptor>& current,
                                                     bool keySupported, bool withCancel) {
    std::vector<PVMediaSortSheetButton> buttons;
    if (current)
        buttons.push_back(
            {localizedString("Reset"), PVMediaItemsSortOptionReset, PVMediaSortSheetButton::Role::Destructive});
    for (const auto& row : kSheetOptions) {
        if (row.option == PVMediaItemsSortOptionKey && !keySupported) continue;
        std::string title = localizedString(row.title);
        if (current && current->key == row.key) title += current->ascending ? " ↑" : " ↓";
        buttons.push_back({std::move(title), row.option, PVMediaSortSheetButton::Role::Default});
    }
    if (withCancel)
        buttons.push_back(
            {localizedString("Cancel"), PVMediaItemsSortOptionReset, PVMediaSortSheetButton::Role::Cancel});
    return buttons;
}

std::optional<PVMediaSortChoice> sortChoiceForButton(const std::vector<PVMediaSortSheetButton>& buttons,
                                                     std::size_t index,
                                                     const std::optional<PVMediaSortDescriptor>& current,
                                                     bool keySupported) {
    if (index >= buttons.size() || buttons[index].role == PVMediaSortSheetButton::Role::Cancel) return std::nullopt;
    PVMediaSortChoice choice{buttons[index].option, true};
    auto key = keyForSortOption(choice.option, keySupported);
    if (key && current && current->key == *key) choice.ascending = !current->ascending;
    return choice;
}

std::optional<PVMediaSortDescriptor> sortDescriptorForOption(int option, bool ascending, bool keySupported) {
    auto key = keyForSortOption(option, keySupported);
    if (!key) return std::nullopt;
    return PVMediaSortDescriptor{*key, ascending};
}

bool storedSortDiffers(int storedOption, bool storedAscending, const std::optional<PVMediaSortDescriptor>& current,
                       bool keySupported) {
    auto key = keyForSortOption(storedOption, keySupported);
    if (storedOption == PVMediaItemsSortOptionReset && current) return true;
    if (key && (!current || current->key != *key)) return true;
    return current && current->ascending != storedAscending;
}

bool doesMediaObjectKeyMatchCurrentTrack(const std::optional<PVMediaSortDescriptor>& current, bool keySupported,
                                         const Value& currentTrackKey, const Value& songKey) {
    if (!current || current->key != keyForSortOption(PVMediaItemsSortOptionKey, keySupported)) return false;
    int trackKey = knownKeyIndex(currentTrackKey), key = knownKeyIndex(songKey);
    if (trackKey < 0 || key < 0) return false;
    return keyMatchCompare(Value(trackKey), Value(key)) == PVCComparisonResult::OrderedSame;
}

bool doesMediaObjectKeyMatchCurrentTrack(const std::string& sortAttributeName, const Value& currentTrackKey,
                                         const Value& objectKey) {
    if (sortAttributeName != "key") return false;
    const int trackKey = knownKeyIndex(currentTrackKey), key = knownKeyIndex(objectKey);
    if (trackKey < 0 || key < 0) return false;
    return keyMatchCompare(Value(trackKey), Value(key)) == PVCComparisonResult::OrderedSame;
}

}  // namespace mixlo
