// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

namespace mixlo {

// Where the application keeps its data: MIXLO_HOME=DIR puts all three under DIR
// (DIR/Documents, DIR/config, DIR/caches), else the XDG folders ($XDG_DATA_HOME/mixlo/Documents, $XDG_CONFIG_HOME/mixlo,
// $XDG_CACHE_HOME/mixlo). Created on first use.
struct AppFolders {
    static std::string documents();
    static std::string config();
    static std::string caches();
    // The program's own folder for support files: <data home>/<executable's
    // name>, the data home being DIR under MIXLO_HOME, else $XDG_DATA_HOME.
    // Made (0700) when nothing is there; nullopt, logged, when it cannot be
    // made or something other than a folder stands there.
    static std::optional<std::string> applicationSupport();
};

}  // namespace mixlo
