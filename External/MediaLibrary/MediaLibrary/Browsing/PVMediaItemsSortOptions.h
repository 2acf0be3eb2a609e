// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSortDescriptor.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// How the songs screens sort: one option shared by all of them, stored with
// its direction in the user defaults.
inline constexpr const char* kPVMediaItemsSortOption = "PVMediaItemsSortOption";
inline constexpr const char* kPVMediaItemsSortDirection = "PVMediaItemsSortDirection";

enum PVMediaItemsSortOption : int {
    PVMediaItemsSortOptionBPM = 0,
    PVMediaItemsSortOptionTitle = 1,
    PVMediaItemsSortOptionArtist = 2,
    PVMediaItemsSortOptionTime = 3,
    PVMediaItemsSortOptionReset = 4,
    PVMediaItemsSortOptionKey = 5,
};

// The sort key of an option ("bpm", "title", "artist", "time", "key"); none
// for Reset, for Key while keys are not supported, and for any other number.
std::optional<std::string> keyForSortOption(int option, bool keySupported);
// Whether a list sorted by the option is cut into sections by its key (all
// but Time).
bool displaysSectionsWhenSorted(int option);

// One button of the "Sort songs by:" sheet, with the option it chooses.
struct PVMediaSortSheetButton {
    enum class Role { Default, Destructive, Cancel };
    std::string title;  // localised, with " ↑" or " ↓" on the current option
    int option = PVMediaItemsSortOptionReset;
    Role role = Role::Default;
};

// The sheet: Reset (destructive) while sorted, then BPM, Title, Artist, Time
// and, while keys are supported, Key; Cancel last when `withCancel` (compact).
// `current` is the data source's sort, none when unsorted.
std::vector<PVMediaSortSheetButton> sortSheetButtons(const std::optional<PVMediaSortDescriptor>& current,
                                                     bool keySupported, bool withCancel);

// The sort a press of the sheet's button at `index` asks for: the option of
// that button (never read back from its title), ascending unless it is the
// current key, which turns round. None for Cancel or an index off the sheet.
struct PVMediaSortChoice {
    int option = PVMediaItemsSortOptionReset;
    bool ascending = true;
};
std::optional<PVMediaSortChoice> sortChoiceForButton(const std::vector<PVMediaSortSheetButton>& buttons,
                                                     std::size_t index,
                                                     const std::optional<PVMediaSortDescriptor>& current,
                                                     bool keySupported);

// The data source's sort for an option and direction: none when the option
// has no key.
std::optional<PVMediaSortDescriptor> sortDescriptorForOption(int option, bool ascending, bool keySupported);

// Whether a screen about to be shown must apply the stored option and
// direction (then load): stored Reset while sorted, another stored key, or
// the same key the other way round.
bool storedSortDiffers(int storedOption, bool storedAscending, const std::optional<PVMediaSortDescriptor>& current,
                       bool keySupported);

// Whether a song's key is marked as matching the current track's: only while
// sorted by key (keys supported), both keys known (0..23), and the key
// match comparison finds them the same.
bool doesMediaObjectKeyMatchCurrentTrack(const std::optional<PVMediaSortDescriptor>& current, bool keySupported,
                                         const Value& currentTrackKey, const Value& songKey);

// The same rule for a group screen, whose sort is named by the attribute it
// sorts by: only while that is "key".
bool doesMediaObjectKeyMatchCurrentTrack(const std::string& sortAttributeName, const Value& currentTrackKey,
                                         const Value& objectKey);

}  // namespace mixlo
