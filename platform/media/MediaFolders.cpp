// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaFolders.h"

#include <cstdlib>
#include <fstream>
#include <string_view>

namespace mixlo {

namespace {

std::string environment(const char* name) {
    const char* value = std::getenv(name);
    return value ? value : "";
}

// The value of `key` in user-dirs.dirs: KEY="$HOME/Music" lines, with $HOME expanded.
std::string userDirectory(std::string_view key, const std::string& home) {
    std::string config = environment("XDG_CONFIG_HOME");
    if (config.empty()) config = home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        std::string_view text(line);
        while (!text.empty() && (text.front() == ' ' || text.front() == '\t')) text.remove_prefix(1);
        if (text.substr(0, key.size()) != key || text.substr(key.size(), 1) != "=") continue;
        text.remove_prefix(key.size() + 1);
        if (text.size() < 2 || text.front() != '"') continue;
        auto close = text.find('"', 1);
        if (close == std::string_view::npos) continue;
        std::string value(text.substr(1, close - 1));
        if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
        if (value.empty() || value.front() != '/') continue;
        return value;
    }
    return "";
}

std::string folder(const char* variable, const char* subfolder, std::string_view xdgKey) {
    if (std::string dir = environment(variable); !dir.empty()) return dir;
    if (std::string home = environment("MIXLO_HOME"); !home.empty()) return home + "/" + subfolder;
    std::string home = environment("HOME");
    if (std::string dir = userDirectory(xdgKey, home); !dir.empty()) return dir;
    return home + "/" + subfolder;
}

}  // namespace

std::string MediaFolders::music() { return folder("MIXLO_MUSIC_DIR", "Music", "XDG_MUSIC_DIR"); }

std::string MediaFolders::videos() { return folder("MIXLO_VIDEOS_DIR", "Videos", "XDG_VIDEOS_DIR"); }

}  // namespace mixlo
