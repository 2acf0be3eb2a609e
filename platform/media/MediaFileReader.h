// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mixlo {

// What a media file says about itself. Fields its tags do not hold, or hold
// damaged, stay empty (0 for numbers).
struct MediaFileInfo {
    std::string title, artist, album, albumArtist, genre, composer, comments;
    int track = 0, trackCount = 0, disc = 0, discCount = 0, year = 0, bpm = 0;
    double duration = 0;       // seconds, the container's
    std::int64_t bitRate = 0;  // bits per second
    int sampleRate = 0;
    bool hasAudio = false;
    bool hasVideo = false;
    bool hasArtwork = false;
    std::optional<double> creationTime;  // the container's, seconds since 1970
};

// Reads a regular file's tags (TagLib) and its container (FFmpeg: duration,
// streams). Never opens anything but a regular file, never leaves the local
// file, never blocks on a FIFO. False with a reason when the container
// cannot be read or holds neither sound nor pictures; damaged tags alone do
// not fail a file.
bool readMediaFile(const std::string& path, MediaFileInfo* info, std::string* reason);

// The embedded picture's bytes (JPEG or PNG as stored), empty when there is none.
std::vector<std::uint8_t> readEmbeddedArtwork(const std::string& path);

}  // namespace mixlo
