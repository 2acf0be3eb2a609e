// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "platform/media/MusicLibrary.h"

namespace mixlo::test {

// A song as the browsing tests describe it.
struct FixtureSong {
    std::string title, artist = {};
    double time = 1;
    Value bpm = {}, key = {};
    std::string album = {}, genre = {};
};

// A music item made from a fixture song, without an index.
Ref<MusicItem> makeSong(const FixtureSong& song, std::uint64_t id);
// The titles of items (songs, or collections by their representative).
std::vector<std::string> titlesOf(const std::vector<Ref<Object>>& items);
// A library over a fresh index holding `songs` as written records (tempo
// from the song's whole number when set, no key).
Ref<MusicLibrary> libraryWithSongs(const std::string& folder, const std::vector<FixtureSong>& songs);

}  // namespace mixlo::test
