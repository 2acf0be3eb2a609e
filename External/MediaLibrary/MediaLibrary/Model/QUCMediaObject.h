// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <optional>
#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Image.h"

namespace mixlo {

class ImageCache;
class OperationQueue;

// One playable item of the library. Kinds supply its fields through their
// initialisers or by overriding the getters. Tempo and key come from the
// installed extended-information provider and are kept on the object until
// clearCachedBpmAndKey(). Images are made in the background, kept in one
// shared cache keyed by source and object, and announced on the main thread.
// Fields, tempo and key: main thread.
class QUCMediaObject : public Object {
    MIXLO_OBJECT(QUCMediaObject)
public:
    using ImageCompletion = std::function<void(Ref<Image>)>;

    QUCMediaObject() = default;

    const std::string& identifier() const { return identifier_; }
    const std::string& name() const { return name_; }
    virtual std::optional<Url> URL() const { return url_; }
    const std::string& contentType() const { return contentType_; }
    std::uint64_t fileSize() const { return fileSize_; }
    std::optional<Date> modificationDate() const { return modificationDate_; }
    // Nil while not yet known; a kind may start loading them when asked.
    virtual std::optional<Dictionary> attributes() { return attributes_; }
    virtual Ref<Image> artworkImage() { return nullptr; }
    std::optional<Url> thumbnailURL() const { return thumbnailURL_; }
    virtual Ref<QUCMediaSource> mediaSource() const;
    virtual bool isAvailable() const { return true; }

    // Same object, or `other` of the receiver's class (or derived) with an equal identifier.
    bool isEqual(const Object& other) const;
    bool isEqualToMediaObject(const QUCMediaObject& other) const { return isEqual(other); }
    std::size_t hash() const;

    // The attributes by their getters; absent keys answer as the comments say.
    std::string artist();    // ""
    std::string album();     // ""
    std::string genre();     // ""
    std::string comments();  // ""
    std::string kind();      // ""
    Value duration();        // nil
    Value addedDate();       // nil
    Value trackNumber();     // nil
    Value bitRate();         // 0
    Value sampleRate();      // 0
    bool explicitContent();  // false
    // Nil while the attributes are unknown; else the provider's answer, the
    // "bpm" attribute, or -1, kept until clearCachedBpmAndKey().
    virtual Value bpm();
    // The same with the provider's key alone.
    virtual Value key();
    virtual void clearCachedBpmAndKey();

    // "source:identifier".
    Url mediaLibraryURI() const;

    // What the cache holds, or nil while a load starts (an empty image while it runs).
    virtual Ref<Image> largeImage();
    virtual Ref<Image> smallImage();
    virtual Ref<Image> videoThumbnailImage();
    void setLargeImage(Ref<Image> image);
    // One frame near 5 s, scaled to fit the kind's thumbnail size; nil without
    // a URL (then at once, on the caller's thread) or on failure.
    void generateVideoThumbnailImage(ImageCompletion completion);

    bool hasVideo() const;
    bool hasAudio() const;

    static ImageCache& imageCache();
    static OperationQueue& imageQueue();

protected:
    void setIdentifier(std::string identifier) { identifier_ = std::move(identifier); }
    void setName(std::string name) { setAndNotify(name_, std::move(name), "name"); }
    void setURL(std::optional<Url> url) { url_ = std::move(url); }
    void setContentType(std::string type) { contentType_ = std::move(type); }
    void setFileSize(std::uint64_t size) { fileSize_ = size; }
    void setModificationDate(std::optional<Date> date) { modificationDate_ = date; }
    void setAttributes(std::optional<Dictionary> attributes) {
        setAndNotify(attributes_, std::move(attributes), "attributes");
    }
    void setThumbnailURL(std::optional<Url> url) { thumbnailURL_ = std::move(url); }
    void setMediaSource(QUCMediaSource* source);
    // The image cached under "source-identifier-`suffix`"; else an empty
    // image is stored there, `produce` runs on the image queue (holding the
    // object weakly), and a picture it makes is stored and announced under
    // `property` on the main thread.
    Ref<Image> cachedImage(const char* suffix, const char* property, std::function<Ref<Image>()> produce);
    // The largest thumbnail a kind asks for.
    virtual Size thumbnailMaximumSize() const { return {340, 200}; }

private:
    std::string imageKey(const char* suffix) const;
    Value attribute(const char* key);
    Value resolveExtendedInfo(const char* slot, bool useAttribute);
    void loadImage(bool small);
    void announceOnMain(const char* key);

    std::string identifier_, name_, contentType_;
    std::optional<Url> url_, thumbnailURL_;
    std::uint64_t fileSize_ = 0;
    std::optional<Date> modificationDate_;
    std::optional<Dictionary> attributes_;
    WeakRef<QUCMediaSource> mediaSource_;
};

}  // namespace mixlo
