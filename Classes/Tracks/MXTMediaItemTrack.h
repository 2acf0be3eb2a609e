// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"
#include "platform/media/MusicItem.h"

namespace mixlo {

// A track over an item of the device music library. Stored by its
// identifier, name, artist and duration; it finds its item again by
// identifier, else by title and artist, searching synchronously on every
// request while none is found. Main thread.
class MXTMediaItemTrack : public QOTrack {
    MIXLO_OBJECT(MXTMediaItemTrack)
public:
    MXTMediaItemTrack() = default;

    // Nil, with "%@: Invalid media object: %@", for anything but an item.
    static Ref<MXTMediaItemTrack> trackWithMediaItem(const Value& item);
    // Nil, with "%@: Invalid media object attributes: %@", without "Persistent ID".
    static Ref<MXTMediaItemTrack> trackWithAttributes(const Value& attributes);

    Ref<Object> mediaObject() override { return item(); }
    Ref<MusicItem> item() const;
    void loadMediaItemProperties();

    Url URL() const override;
    void setURL(const Url& url) override;
    Url assetURLValue() const override;
    bool isAvailable() const override { return !assetURLValue().string.empty(); }
    // Whether the item must be exported to a file before a deck can read it:
    // never here, where every item is a file the deck's readers open.
    bool exportAsset() const { return false; }
    std::uint32_t mediaType() override;
    Ref<Image> artworkImage() override;
    Ref<Image> smallArtworkImage() override { return artworkImageWithSize(44, 44); }
    Ref<Image> artworkImageWithSize(double width, double height) override;
    std::string persistentID() const override;

    Ref<QOTrack> copy() const override;
    bool isEqual(const Object& other) const override;
    std::size_t hash() const override;

protected:
    Value valueForUndefinedKey(std::string_view key) override;
};

}  // namespace mixlo
