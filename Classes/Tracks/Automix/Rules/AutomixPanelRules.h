// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

// The automix panel's table: two sections, whose rows depend on match mode.
enum class AutomixPanelRow { Match, Queue, Source, Shuffle, Transition };
std::vector<std::vector<AutomixPanelRow>> automixPanelSections(bool matchEnabled);

// What the match row shows on its right.
enum class AutomixMatchAccessory { ActiveLabel, Spinner, Switch };
AutomixMatchAccessory automixMatchAccessory(bool matchEnabled, bool automixRunning, bool matchIsLoading);

// "1 Song", "0 Songs", "2 Songs" (localised).
std::string automixSongCountText(std::uint64_t count);

// The transition row's detail: "<name> • <n> sec", with " • Auto-Sync BPM"
// when automix syncs before each transition. The name is the transition's
// localised title; an unknown one shows as stored.
std::string automixTransitionDetail(const std::string& transitionName, double seconds, bool autoSync);

// What a source picked in a collection picker does to automix.
enum class AutomixPick {
    Unchanged,  // it is the source already: nothing changes, the picker stays
    NoTracks,   // an empty list (not "None"): the user is told, the source stays
    Apply,      // automix takes it and the picker closes
};
AutomixPick automixPickOutcome(std::int64_t currentGroupingType, const Value& currentID,
                               std::int64_t pickedGroupingType, const Value& pickedID, bool pickedObjectsEmpty);

// The special collection numbers of the source pickers.
inline constexpr std::int64_t kCollectionPickerNoneID = 1000;
inline constexpr std::int64_t kCollectionPickerAllSongsID = 1111;
// Grouping types the pickers report: the music library's playlists and
// albums, and the streaming service's playlists.
inline constexpr std::int64_t kCollectionPickerPlaylists = 0;
inline constexpr std::int64_t kCollectionPickerAlbums = 1;
inline constexpr std::int64_t kCollectionPickerStreamingPlaylists = 2;

// Whether a picker row carries the checkmark: its identifier is the selected
// one and it is row 0 ("None", the same in every grouping) or the selected
// grouping is the one shown. Numbers compare by value, so an album and a
// playlist of the same number differ only by grouping.
bool collectionPickerRowIsChecked(int row, const Value& rowID, const Value& selectedID,
                                  std::int64_t selectedGroupingType, std::int64_t shownGroupingType);

// The grouping the music-library picker opens on: another source's grouping
// (anything but playlists and albums) opens the playlists with no selection.
struct CollectionPickerStart {
    std::int64_t groupingType;
    Value selectedID;
};
CollectionPickerStart musicLibraryPickerStart(std::int64_t groupingType, const Value& selectedID);

// A picker row's detail for a collection of `count` songs ("Smart Playlist"
// for a smart playlist).
std::string collectionPickerDetail(std::uint64_t count, bool smartPlaylist);

// The automix queue screen's toolbar, left to right.
enum class QueueToolbarItem { Edit, Done, FlexibleSpace, Count, Add, Clear };
std::vector<QueueToolbarItem> automixQueueToolbar(bool editing, std::uint64_t count);

}  // namespace mixlo
