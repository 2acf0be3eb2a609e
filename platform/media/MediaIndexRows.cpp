// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MediaIndexRows.h"

namespace mixlo::media_index {

MediaItemRecord rowToRecord(const SqliteStatement& row, int c) {
    MediaItemRecord r;
    r.persistentID = static_cast<std::uint64_t>(row.integer(c + 0));
    r.path = row.text(c + 1);
    r.name = row.text(c + 2);
    r.device = static_cast<std::uint64_t>(row.integer(c + 3));
    r.inode = static_cast<std::uint64_t>(row.integer(c + 4));
    r.size = row.integer(c + 5);
    r.mtimeNs = row.integer(c + 6);
    r.typeIdentifier = row.text(c + 7);
    r.mediaType = static_cast<std::uint32_t>(row.integer(c + 8));
    r.info.title = row.text(c + 9);
    r.info.artist = row.text(c + 10);
    r.info.album = row.text(c + 11);
    r.info.albumArtist = row.text(c + 12);
    r.info.genre = row.text(c + 13);
    r.info.composer = row.text(c + 14);
    r.info.comments = row.text(c + 15);
    r.info.track = static_cast<int>(row.integer(c + 16));
    r.info.trackCount = static_cast<int>(row.integer(c + 17));
    r.info.disc = static_cast<int>(row.integer(c + 18));
    r.info.discCount = static_cast<int>(row.integer(c + 19));
    r.info.year = static_cast<int>(row.integer(c + 20));
    r.info.bpm = static_cast<int>(row.integer(c + 21));
    r.info.duration = row.real(c + 22);
    r.info.bitRate = row.integer(c + 23);
    r.info.sampleRate = static_cast<int>(row.integer(c + 24));
    r.info.hasArtwork = row.integer(c + 25) != 0;
    r.creationDate = row.real(c + 26);
    r.albumID = static_cast<std::uint64_t>(row.integer(c + 27));
    r.artistID = static_cast<std::uint64_t>(row.integer(c + 28));
    r.genreID = static_cast<std::uint64_t>(row.integer(c + 29));
    r.info.hasAudio = r.mediaType != 0;
    r.info.hasVideo = (r.mediaType & 0xFF00) != 0;
    return r;
}

std::uint64_t mix(std::uint64_t x) {
    x += 0x9E3779B97F4A7C15ull;
    x = (x ^ (x >> 30)) * 0xBF58476D1CE4E5B9ull;
    x = (x ^ (x >> 27)) * 0x94D049BB133111EBull;
    return x ^ (x >> 31);
}

std::uint64_t nameID(std::string_view kind, std::string_view text) {
    std::uint64_t h = 0xCBF29CE484222325ull;
    auto feed = [&h](std::string_view bytes) {
        for (unsigned char c : bytes) {
            h ^= c;
            h *= 0x100000001B3ull;
        }
    };
    feed(kind);
    feed(std::string_view("\0", 1));
    feed(text);
    std::uint64_t id = mix(h);
    return id ? id : 1;
}

}  // namespace mixlo::media_index
