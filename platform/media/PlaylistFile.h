// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <string_view>
#include <vector>

namespace mixlo {

// An .m3u or .m3u8 playlist as the index keeps it.
struct PlaylistContents {
    std::string name;                // from "#PLAYLIST:", else the file name without its extension
    std::vector<std::string> paths;  // entries that lie inside `root`, in file order
};

// Reads playlist text. Entries are paths or file URLs, relative to the
// playlist's folder; entries outside `root`, remote URLs and empty lines are
// dropped. Only text is read: no entry is opened.
PlaylistContents parsePlaylist(std::string_view text, const std::string& playlistPath, const std::string& root);

// The longest playlist file that is read.
inline constexpr std::size_t kMaxPlaylistBytes = 4u << 20;

}  // namespace mixlo
