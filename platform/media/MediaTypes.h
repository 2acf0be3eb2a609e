// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// Media type bits of an indexed item: audio files, and the video kind that carries sound.
inline constexpr std::uint32_t kMediaTypeAudio = 0x0001;
inline constexpr std::uint32_t kMediaTypeVideo = 0x2000;
inline constexpr std::uint32_t kMediaTypeAnyAudio = 0x00FF;
inline constexpr std::uint32_t kMediaTypeAnyVideo = 0xFF00;
inline constexpr std::uint32_t kMediaTypeAny = 0xFFFF;

// What the file's name says it holds.
struct TypeIdentifier {
    std::string identifier;  // "public.mp3", "com.apple.m4a-audio", "public.folder", "public.data"
    bool conformsToMovie = false;
    bool isMedia = false;  // a file the media index reads
};

// The type of the file or folder at `path`; nothing when nothing is there.
std::optional<TypeIdentifier> typeIdentifierAtPath(const std::string& path);
// The type a regular file of this name has (by extension, case-insensitive).
TypeIdentifier typeIdentifierForFileName(std::string_view name);

// True for "public.movie" and every identifier of the table that names a movie.
bool typeConformsToMovie(std::string_view identifier);

// A folder's shown name: its last component without ".localized".
std::string localizedFolderName(std::string_view path);

}  // namespace mixlo
