// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// The folders the media library reads. A folder that does not exist is an
// empty library, so neither is created.
struct MediaFolders {
    // MIXLO_MUSIC_DIR; else MIXLO_HOME/Music; else XDG_MUSIC_DIR from
    // $XDG_CONFIG_HOME/user-dirs.dirs; else $HOME/Music.
    static std::string music();
    // The same order with MIXLO_VIDEOS_DIR, MIXLO_HOME/Videos, XDG_VIDEOS_DIR and $HOME/Videos.
    static std::string videos();
};

}  // namespace mixlo
