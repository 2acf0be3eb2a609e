// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <mutex>
#include <vector>

#include "platform/media/MediaRecords.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Value.h"
#include "platform/ui/Image.h"

namespace mixlo {

// One song or video of the music folder: its indexed fields by name and by
// key ("title", "artist", "albumTitle", "albumArtist", "genre", "composer",
// "persistentID", "mediaType", "playbackDuration" and "time", "assetURL",
// "isCloudItem", "bpm", "key", "albumTrackNumber", "discNumber", "hasArtwork").
// "bpm" is the tag's until the library above sets its own, "key" is nil
// until it does. Read on any thread.
class MusicItem : public Object {
    MIXLO_OBJECT(MusicItem)
public:
    MusicItem() = default;
    explicit MusicItem(MediaItemRecord record) : record_(std::move(record)) {}

    const MediaItemRecord& record() const { return record_; }
    std::uint64_t persistentID() const { return record_.persistentID; }
    const std::string& title() const { return record_.info.title; }
    const std::string& artist() const { return record_.info.artist; }
    const std::string& albumTitle() const { return record_.info.album; }
    const std::string& albumArtist() const { return record_.info.albumArtist; }
    const std::string& genre() const { return record_.info.genre; }
    double playbackDuration() const { return record_.info.duration; }
    std::uint32_t mediaType() const { return record_.mediaType; }
    // The file's URL; its path is the file's bytes.
    Url assetURL() const { return Url::fileURL(record_.path); }
    bool isCloudItem() const { return false; }  // nothing here lives only in a cloud
    bool hasArtwork() const { return record_.info.hasArtwork; }

    // The embedded artwork scaled to fit `width` x `height`; null when there is none.
    Ref<Image> artwork(int width, int height) const;

    Value bpm() const;
    void setBpm(Value bpm);
    Value key() const;
    void setKey(Value key);

private:
    MediaItemRecord record_;
    mutable std::mutex mutex_;
    Value bpm_, key_;  // set by the library above; nil until then
};

// A group of items: an album, artist, genre or playlist.
class MusicCollection : public Object {
    MIXLO_OBJECT(MusicCollection)
public:
    using ItemLoader = std::function<std::vector<Ref<MusicItem>>()>;

    MusicCollection() = default;
    MusicCollection(std::uint64_t persistentID, std::string name, std::vector<Ref<MusicItem>> items)
        : persistentID_(persistentID), name_(std::move(name)), count_(items.size()), items_(std::move(items)) {}
    // A collection of `count` items that `loader` reads the first time they
    // are asked for, on the asking thread: a long list of albums or artists
    // costs no item until one is opened.
    MusicCollection(std::uint64_t persistentID, std::string name, std::size_t count, ItemLoader loader)
        : persistentID_(persistentID), name_(std::move(name)), count_(count), loader_(std::move(loader)) {}

    std::uint64_t persistentID() const { return persistentID_; }
    const std::vector<Ref<MusicItem>>& items() const;
    // The number of items when the collection was listed.
    std::size_t count() const { return count_; }
    // The first item, nil for an empty collection.
    Ref<MusicItem> representativeItem() const { return items().empty() ? nullptr : items().front(); }
    // The album title, artist, genre or playlist name the collection gathers.
    const std::string& name() const { return name_; }

private:
    std::uint64_t persistentID_ = 0;
    std::string name_;
    std::size_t count_ = 0;
    mutable std::once_flag loaded_;
    mutable ItemLoader loader_;
    mutable std::vector<Ref<MusicItem>> items_;
};

}  // namespace mixlo
