// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Tagged media files made by the tests: seeds synthesised once per program
// with ffmpeg, copied and tagged with TagLib.

#include <memory>
#include <string>

#include "platform/media/MediaIndex.h"

namespace mixlo::test {

// The rate of the generated media files (what the index must report back).
inline constexpr int kFixtureSampleRate = 44100;

struct FixtureTags {
    std::string title = {}, artist = {}, album = {}, genre = {};
    int track = 0;
    int bpm = 0;
    bool picture = false;  // a 300x300 PNG (red)
};

// A tone of `seconds` (1, 2 or 3) in the format the extension names
// (mp3, m4a, flac, ogg, wav, aiff, mp4 with a picture track), tagged with
// `tags` unless they are empty. Makes the parent folders.
void makeMediaFile(const std::string& path, int seconds, const FixtureTags& tags = {});

// Container duration as ffprobe reads it; -1 when ffprobe rejects the file.
double ffprobeDuration(const std::string& path);

// A new or reopened index at `database` with `music` as its music folder,
// scanned: nullptr (with a failure) when it cannot be opened; a failure too
// when the scan does not end within `seconds`.
std::unique_ptr<MediaIndex> openIndex(const std::string& database, const std::string& music, double seconds = 120);

// "ok" when the database passes the sqlite3 tool's integrity check.
std::string integrityCheck(const std::string& database);

// Runs a shell command; its exit status.
int shell(const std::string& command);

// Quotes a path for the shell.
std::string shellQuoted(const std::string& path);

}  // namespace mixlo::test
