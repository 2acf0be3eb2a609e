// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

namespace mixlo {

// Tag texts longer than these are cut (at a character boundary) as they are
// read: titles and names, and comments.
inline constexpr std::size_t kMaxTagNameBytes = 4096;
inline constexpr std::size_t kMaxTagCommentBytes = 65536;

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

// What one read of a file may cost: a time, a number of bytes, and a flag
// its caller sets to cancel it. A read that runs out of any of them gives up.
class ReadBudget {
public:
    static constexpr double kDefaultSeconds = 10;
    static constexpr std::uint64_t kDefaultBytes = 512ull << 20;

    explicit ReadBudget(double seconds = kDefaultSeconds, std::uint64_t bytes = kDefaultBytes,
                        const std::atomic<bool>* cancelled = nullptr);
    // How many of `wanted` bytes may be read now: fewer when the byte budget
    // runs out, none once anything ran out.
    std::uint64_t take(std::uint64_t wanted);
    // True once the time is up, the bytes are spent or the caller cancelled; it stays so.
    bool exhausted();
    // Why the read gave up ("" while it has not).
    std::string reason() const;

private:
    std::chrono::steady_clock::time_point deadline_;
    double seconds_;
    std::uint64_t bytesLeft_;
    const std::atomic<bool>* cancelled_;
    enum class Out { No, Time, Bytes, Cancelled } out_ = Out::No;
};

// Reads a regular file's tags and, where the format says it, its sound's
// length and rate with TagLib; FFmpeg reads the container only where TagLib
// cannot (videos, formats TagLib does not read, damaged headers). Never
// opens anything but a regular file, never leaves the local file, never
// blocks on a FIFO, stays within `budget`. False with a reason when the
// container cannot be read, holds neither sound nor pictures or the budget
// ran out; damaged tags alone do not fail a file.
bool readMediaFile(const std::string& path, MediaFileInfo* info, std::string* reason, ReadBudget budget = ReadBudget());

// The embedded picture's bytes (JPEG or PNG as stored), empty when there is
// none or it is larger than anyone embeds.
std::vector<std::uint8_t> readEmbeddedArtwork(const std::string& path);

}  // namespace mixlo
