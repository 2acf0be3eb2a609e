// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/MusicItem.h"

#include "platform/media/MediaFileReader.h"
#include "platform/media/MediaImages.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MusicItem, Object) {
    auto text = [](std::string MediaFileInfo::*field) {
        return [field](MusicItem& item) { return Value(item.record().info.*field); };
    };
    builder.property("title", text(&MediaFileInfo::title))
        .property("artist", text(&MediaFileInfo::artist))
        .property("albumTitle", text(&MediaFileInfo::album))
        .property("albumArtist", text(&MediaFileInfo::albumArtist))
        .property("genre", text(&MediaFileInfo::genre))
        .property("composer", text(&MediaFileInfo::composer))
        .property("persistentID", [](MusicItem& item) { return Value(static_cast<std::int64_t>(item.persistentID())); })
        .property("mediaType", [](MusicItem& item) { return Value(static_cast<std::int64_t>(item.mediaType())); })
        .property("playbackDuration", [](MusicItem& item) { return Value(item.playbackDuration()); })
        .property("time", [](MusicItem& item) { return Value(item.playbackDuration()); })
        .property("assetURL", [](MusicItem& item) { return Value(item.assetURL()); })
        .property("isCloudItem", [](MusicItem& item) { return Value(item.isCloudItem()); })
        .property("hasArtwork", [](MusicItem& item) { return Value(item.hasArtwork()); })
        .property("albumTrackNumber", [](MusicItem& item) { return Value(item.record().info.track); })
        .property("discNumber", [](MusicItem& item) { return Value(item.record().info.disc); })
        .property("bpm", &MusicItem::bpm, &MusicItem::setBpm)
        .property("key", &MusicItem::key, &MusicItem::setKey);
}

MIXLO_DEFINE_CLASS(MusicCollection, Object) {
    builder
        .property("persistentID", [](MusicCollection& c) { return Value(static_cast<std::int64_t>(c.persistentID())); })
        .property("count", [](MusicCollection& c) { return Value(static_cast<std::int64_t>(c.count())); })
        .property("representativeItem", [](MusicCollection& c) { return Value(c.representativeItem()); })
        .property("name", [](MusicCollection& c) { return Value(c.name()); });
}

const std::vector<Ref<MusicItem>>& MusicCollection::items() const {
    std::call_once(loaded_, [this] {
        if (loader_) items_ = loader_();
        loader_ = nullptr;
    });
    return items_;
}

Ref<Image> MusicItem::artwork(int width, int height) const {
    if (!record_.info.hasArtwork) return nullptr;
    return decodeArtwork(readEmbeddedArtwork(record_.path), width, height, ImageScaling::Fit, nullptr);
}

Value MusicItem::bpm() const {
    std::lock_guard lock(mutex_);
    if (!bpm_.isNil()) return bpm_;
    return record_.info.bpm > 0 ? Value(record_.info.bpm) : Value();
}

void MusicItem::setBpm(Value bpm) {
    std::lock_guard lock(mutex_);
    bpm_ = std::move(bpm);
}

Value MusicItem::key() const {
    std::lock_guard lock(mutex_);
    return key_;
}

void MusicItem::setKey(Value key) {
    std::lock_guard lock(mutex_);
    key_ = std::move(key);
}

}  // namespace mixlo
