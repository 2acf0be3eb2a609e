// SPDX-License-Identifier: GPL-3.0-or-later
#include "tests/External/MediaLibrary/MediaLibrary/Browsing/BrowsingFixtures.h"

namespace mixlo::test {

namespace {

MediaItemRecord recordFor(const FixtureSong& song, std::uint64_t id) {
    MediaItemRecord record;
    record.persistentID = id;
    record.path = "/m/" + std::to_string(id) + ".flac";
    record.name = std::to_string(id) + ".flac";
    record.typeIdentifier = "org.xiph.flac";
    record.mediaType = 1;
    record.info.title = song.title;
    record.info.artist = song.artist;
    record.info.album = song.album;
    record.info.genre = song.genre;
    record.info.duration = song.time;
    return record;
}

}  // namespace

Ref<MusicItem> makeSong(const FixtureSong& song, std::uint64_t id) {
    auto item = make<MusicItem>(recordFor(song, id));
    item->setBpm(song.bpm);
    item->setKey(song.key);
    return item;
}

std::vector<std::string> titlesOf(const std::vector<Ref<Object>>& items) {
    std::vector<std::string> titles;
    for (const auto& item : items) {
        Object* song = item.get();
        if (auto* collection = dynamic_cast<MusicCollection*>(song)) song = collection->representativeItem().get();
        titles.push_back(song ? song->valueForKey("title").stringValue() : "<none>");
    }
    return titles;
}

Ref<MusicLibrary> libraryWithSongs(const std::string& folder, const std::vector<FixtureSong>& songs) {
    Ref<Error> error;
    Ref<MusicLibrary> library = MusicLibrary::open(folder + "/MediaIndex.sqlite", {}, &error);
    if (!library) return nullptr;
    for (std::size_t i = 0; i < songs.size(); ++i) {
        MediaItemRecord record = recordFor(songs[i], 1 + i);
        if (songs[i].bpm.isNumber()) record.info.bpm = songs[i].bpm.intValue();
        library->index().writeRecord(record);
    }
    return library->index().waitUntilIdle(60) ? library : nullptr;
}

}  // namespace mixlo::test
