// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "Classes/Model/TrackAttributes.h"
#include "Classes/Tracks/TrackKeys.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Image.h"

namespace mixlo {

// The application's handle on one playable item: a library item wrapped
// with the identifiers that survive restarts, the media type to load, the
// URL a deck plays, artwork, the history fields and a few load flags.
//
// Every stored value lives in one attributes dictionary (non-nil values
// only). Kinds override what they can answer from their library item.
// Keyed access reads "Persistent ID", "Name" and "Artist" through the
// accessors (so kind overrides apply), then the declared properties, then
// the attributes. Setting a key that is no settable property stores the
// attribute; nil removes it. Main thread; the analysis reads the
// identifiers and the URL of a track a deck already holds.
class QOTrack : public Object, public TrackAttributes {
    MIXLO_OBJECT(QOTrack)
public:
    QOTrack() = default;
    ~QOTrack() override = default;

    // A new track of the same kind holding the attributes without
    // "showLoadingError"; kinds adjust it.
    virtual Ref<QOTrack> copy() const;

    // Keyed access.
    Value objectForKey(std::string_view key) override { return valueForKey(key); }
    void setObject(const Value& value, std::string_view key) override { setValueForKey(value, key); }
    void removeObjectForKey(std::string_view key);
    // The stored attributes, as they are.
    const Dictionary& attributes() const { return attributes_; }
    Value attribute(std::string_view key) const { return attributes_.get(key); }
    // Stores (nil removes) without any announcement.
    void setAttribute(std::string_view key, const Value& value) { attributes_.set(key, value); }

    // Identity. Empty strings stand for none.
    std::string persistentID() const override;
    virtual std::string nativeID() const { return {}; }
    std::string titleID() { return titleIDWithRoundedDuration(true); }
    std::string alternateTitleID() { return titleIDWithRoundedDuration(false); }
    std::string titleIDWithRoundedDuration(bool rounded);
    std::optional<std::string> titleIDHash() { return titleIDHashWithID(titleID()); }
    std::optional<std::string> alternateTitleIDHash() { return titleIDHashWithID(alternateTitleID()); }
    static std::optional<std::string> titleIDHashWithID(const std::string& identifier);
    virtual Ref<Object> mediaObject() { return attribute(kTrackMediaObjectKey).objectAs<Object>(); }
    bool isMediaObjectEqualTo(const Object* object);

    // Playable location and load flags.
    Url URL() const override = 0;
    // Only the device-library kind can take a URL; elsewhere an error is logged.
    virtual void setURL(const Url& url);
    virtual std::optional<Data> urlBookmarkData() const;
    // Empty when none.
    Url videoURL() const override;
    void setVideoURL(const std::optional<Url>& url);
    Url assetURL() override { return assetURLValue(); }
    virtual Url assetURLValue() const { return attribute(kTrackAssetURLKey).urlValue(); }
    bool assetExportError() const { return attribute(kTrackAssetExportErrorKey).boolValue(); }
    void setAssetExportError(bool error);
    virtual bool isAvailable() const { return true; }
    bool showLoadingError() const { return attribute(kTrackShowLoadingErrorKey).boolValue(); }
    void setShowLoadingError(bool show);

    // Media type.
    virtual std::uint32_t mediaType();
    std::uint32_t mediaTypeRequested() const;
    void setMediaTypeRequested(std::uint32_t type);
    std::uint32_t mediaTypeToLoad();
    bool shouldReplaceAudio();
    bool shouldReplaceVideo();

    // Description and history.
    std::string name() const override;
    std::string artist() override { return artistValue(); }
    virtual std::string artistValue() const;
    virtual std::string album() const;
    double duration() override { return durationValue(); }
    // Seconds as a 32-bit float, 0 when unknown.
    virtual double durationValue() const;
    virtual Ref<Image> artworkImage() { return nullptr; }
    virtual Ref<Image> smallArtworkImage() { return artworkImage(); }
    virtual Ref<Image> artworkImageWithSize(double width, double height);
    bool isSpotifyTrack() const override;
    // The service's public web link of a "spotify:" address: the configured
    // web player followed by each part after the scheme as one encoded path
    // segment; none for fewer than three parts or without a web player.
    static std::optional<Url> publicURLForSpotifyURL(const Url& url, const std::string& webPlayer);
    static std::optional<Url> publicURLForSpotifyURL(const Url& url);
    // A streamed track's public link; none for other kinds.
    std::optional<Url> publicURL() const;
    // A streamed track can be saved to the user's songs while the web
    // session is valid. Whether it is saved is read from the streaming
    // source's loaded saved-songs group; setSaved asks the service and shows
    // an alert when it refuses. Observers of "saved" hear of sign-ins and
    // sign-outs through "supportsSaving".
    bool supportsSaving() const;
    bool isSaved();
    void setSaved(bool saved);
    std::optional<Date> historySessionEntryStartTime() const;
    std::int64_t historySessionEntryTurntableNumber() const;

    // The typed archive of a kind that stores itself whole (the document
    // kind); none for kinds stored by their identifying keys only.
    virtual std::optional<Dictionary> keyedArchive() const { return std::nullopt; }

    // Equality and hash agree: the media objects when both have one, else
    // the attributes dictionaries; kinds refine this.
    virtual bool isEqual(const Object& other) const;
    virtual std::size_t hash() const;

protected:
    // The abstract-operation error for an operation a kind does not supply.
    void abstractOperation(const char* operation) const;
    // The media object held in the attributes, without any lazy lookup.
    Object* storedMediaObject() const { return attribute(kTrackMediaObjectKey).object(); }
    // Stores an attribute and announces `announced` when it is observed.
    void setAttributeAnnouncing(std::string_view key, const Value& value, std::string_view announced);

    std::optional<Value> valueForDynamicKey(std::string_view key) override;
    Value valueForUndefinedKey(std::string_view key) override;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

    Dictionary attributes_;
};

// The media objects of tracks compare and hash by their own rules: library
// objects by class and identifier, documents and file assets by URL,
// device-library items by persistent ID, tracks as tracks.
bool mediaObjectsEqual(const Object* a, const Object* b);
std::size_t mediaObjectHash(const Object* object);
std::size_t dictionaryHash(const Dictionary& dictionary);

}  // namespace mixlo
