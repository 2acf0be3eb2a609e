// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaTypes.h"

#include <sys/stat.h>

#include <algorithm>
#include <array>

namespace mixlo {

namespace {

struct Extension {
    std::string_view extension;
    std::string_view identifier;
    bool movie;
};

constexpr std::array kExtensions{
    Extension{"mp3", "public.mp3", false},
    Extension{"m4a", "com.apple.m4a-audio", false},
    Extension{"aac", "public.aac-audio", false},
    Extension{"flac", "org.xiph.flac", false},
    Extension{"ogg", "org.xiph.ogg-audio", false},
    Extension{"oga", "org.xiph.ogg-audio", false},
    Extension{"opus", "org.xiph.opus", false},
    Extension{"wav", "com.microsoft.waveform-audio", false},
    Extension{"aif", "public.aiff-audio", false},
    Extension{"aiff", "public.aiff-audio", false},
    Extension{"aifc", "public.aifc-audio", false},
    Extension{"caf", "com.apple.coreaudio-format", false},
    Extension{"wma", "com.microsoft.windows-media-wma", false},
    Extension{"mp4", "public.mpeg-4", true},
    Extension{"m4v", "com.apple.m4v-video", true},
    Extension{"mov", "com.apple.quicktime-movie", true},
    Extension{"mkv", "org.matroska.mkv", true},
    Extension{"webm", "org.webmproject.webm", true},
    Extension{"avi", "public.avi", true},
};

}  // namespace

TypeIdentifier typeIdentifierForFileName(std::string_view name) {
    auto slash = name.rfind('/');
    if (slash != std::string_view::npos) name = name.substr(slash + 1);
    auto dot = name.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return {"public.data", false, false};
    std::string extension(name.substr(dot + 1));
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(c >= 'A' && c <= 'Z' ? c - 'A' + 'a' : c); });
    for (const auto& e : kExtensions)
        if (e.extension == extension) return {std::string(e.identifier), e.movie, true};
    return {"public.data", false, false};
}

std::optional<TypeIdentifier> typeIdentifierAtPath(const std::string& path) {
    struct stat info {};
    if (::stat(path.c_str(), &info) != 0) return std::nullopt;
    if (S_ISDIR(info.st_mode)) return TypeIdentifier{"public.folder", false, false};
    return typeIdentifierForFileName(path);
}

bool typeConformsToMovie(std::string_view identifier) {
    if (identifier == "public.movie") return true;
    return std::any_of(kExtensions.begin(), kExtensions.end(),
                       [&](const Extension& e) { return e.movie && e.identifier == identifier; });
}

std::string localizedFolderName(std::string_view path) {
    while (path.size() > 1 && path.back() == '/') path.remove_suffix(1);
    auto slash = path.rfind('/');
    std::string_view name = slash == std::string_view::npos ? path : path.substr(slash + 1);
    constexpr std::string_view suffix = ".localized";
    if (name.size() > suffix.size() && name.substr(name.size() - suffix.size()) == suffix)
        name.remove_suffix(suffix.size());
    return std::string(name);
}

}  // namespace mixlo
