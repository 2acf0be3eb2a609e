// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// A track over a media object of the library (videos, photos videos,
// file-system items). It mirrors the object's name, artist, album and
// duration into its attributes whenever the object's attributes change. A
// track read from an archive holds only the stored keys and finds its object
// on the first request (answering none that time); the object arrives on
// the main thread and observers of "mediaObject" see it. Main thread.
class MXMediaObjectTrack : public QOTrack {
    MIXLO_OBJECT(MXMediaObjectTrack)
public:
    MXMediaObjectTrack() = default;
    ~MXMediaObjectTrack() override;

    // Nil, with "%@: Invalid media object: %@", for anything but a library media object.
    static Ref<MXMediaObjectTrack> trackWithMediaObject(const Value& object);
    // The dictionary's "Persistent ID" must begin with "file", "spotify" or
    // "videos"; otherwise "%@: Invalid media object attributes: %@" and nil.
    static Ref<MXMediaObjectTrack> trackWithAttributes(const Value& attributes);

    Ref<Object> mediaObject() override;
    void setMediaObject(Ref<QUCMediaObject> object);

    Url URL() const override;
    std::optional<Data> urlBookmarkData() const override;
    double durationValue() const override;
    std::string persistentID() const override;
    std::string nativeID() const override;
    Ref<Image> artworkImage() override;
    Ref<Image> smallArtworkImage() override;
    bool isAvailable() const override;
    std::uint32_t mediaType() override;
    Value BPM();
    Value Key();
    bool isObservingArtworkImage() const { return largeImageObservation_ != nullptr; }
    bool isObservingSmallArtworkImage() const { return smallImageObservation_ != nullptr; }

    Ref<QOTrack> copy() const override;
    bool isEqual(const Object& other) const override;
    std::size_t hash() const override;

protected:
    Value valueForUndefinedKey(std::string_view key) override;
    virtual void updateAttributes();
    QUCMediaObject* held() const { return dynamic_cast<QUCMediaObject*>(storedMediaObject()); }
    // Announces a change of `key` without changing anything stored.
    void announce(std::string_view key);
    void storeAnnouncing(std::string_view attributeKey, const Value& value, std::string_view key);
    // Keeps the object a getter has just resolved for this track, without
    // announcing "mediaObject": the getter already answered it, and an
    // announcement from inside a getter would reach the very observation
    // that is reading it.
    void keepResolvedMediaObject(Ref<QUCMediaObject> object) { holdMediaObject(std::move(object), false); }

private:
    void holdMediaObject(Ref<QUCMediaObject> object, bool announced);
    void stopObserving();

    Ref<Observation> attributesObservation_, largeImageObservation_, smallImageObservation_;
    // The identifier of an object found but not yet installed.
    std::optional<std::string> pendingPersistentID_;
};

}  // namespace mixlo
