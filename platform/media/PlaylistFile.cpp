// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/PlaylistFile.h"

#include <vector>

#include "platform/media/MediaText.h"

namespace mixlo {

namespace {

int hexValue(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Percent-decoded bytes; a malformed escape is kept as written.
std::string percentDecoded(std::string_view s) {
    std::string out;
    for (std::size_t i = 0; i < s.size(); ++i) {
        if (s[i] == '%' && i + 2 < s.size()) {
            int hi = hexValue(s[i + 1]);
            int lo = hexValue(s[i + 2]);
            if (hi >= 0 && lo >= 0) {
                out += static_cast<char>(hi * 16 + lo);
                i += 2;
                continue;
            }
        }
        out += s[i];
    }
    return out;
}

// "/a/./b/../c" as "/a/c"; ".." above the top stays at the top.
std::string normalized(const std::string& path) {
    std::vector<std::string_view> parts;
    std::string_view rest(path);
    while (!rest.empty()) {
        auto slash = rest.find('/');
        std::string_view part = rest.substr(0, slash);
        rest = slash == std::string_view::npos ? std::string_view() : rest.substr(slash + 1);
        if (part.empty() || part == ".") continue;
        if (part == "..") {
            if (!parts.empty()) parts.pop_back();
            continue;
        }
        parts.push_back(part);
    }
    std::string out;
    for (auto part : parts) {
        out += '/';
        out += part;
    }
    return out.empty() ? "/" : out;
}

std::string_view trimmed(std::string_view s) {
    while (!s.empty() && (s.front() == ' ' || s.front() == '\t' || s.front() == '\r')) s.remove_prefix(1);
    while (!s.empty() && (s.back() == ' ' || s.back() == '\t' || s.back() == '\r')) s.remove_suffix(1);
    return s;
}

}  // namespace

PlaylistContents parsePlaylist(std::string_view text, const std::string& playlistPath, const std::string& root) {
    PlaylistContents contents;
    if (text.size() > kMaxPlaylistBytes) text = text.substr(0, kMaxPlaylistBytes);
    if (text.substr(0, 3) == "\xEF\xBB\xBF") text.remove_prefix(3);
    std::string folder = playlistPath.substr(0, playlistPath.rfind('/'));
    std::string rootPrefix = normalized(root);
    if (rootPrefix != "/") rootPrefix += '/';
    while (!text.empty()) {
        auto end = text.find('\n');
        std::string_view line = trimmed(text.substr(0, end));
        text = end == std::string_view::npos ? std::string_view() : text.substr(end + 1);
        if (line.empty() || line.find('\0') != std::string_view::npos) continue;
        if (line.front() == '#') {
            constexpr std::string_view tag = "#PLAYLIST:";
            if (line.substr(0, tag.size()) == tag && contents.name.empty())
                contents.name = displayText(trimmed(line.substr(tag.size())));
            continue;
        }
        std::string entry;
        if (line.substr(0, 7) == "file://") {
            std::string_view rest = line.substr(7);
            if (rest.substr(0, 9) == "localhost") rest.remove_prefix(9);
            if (rest.empty() || rest.front() != '/') continue;  // another host
            entry = percentDecoded(rest);
        } else if (line.find("://") != std::string_view::npos) {
            continue;  // remote
        } else {
            entry = std::string(line);
        }
        if (entry.empty()) continue;
        std::string resolved = normalized(entry.front() == '/' ? entry : folder + "/" + entry);
        if (resolved.compare(0, rootPrefix.size(), rootPrefix) != 0) continue;
        contents.paths.push_back(std::move(resolved));
    }
    if (contents.name.empty()) contents.name = displayText(fileStem(playlistPath));
    return contents;
}

}  // namespace mixlo
