// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"
#include "platform/ui/Image.h"

namespace mixlo {

class ImageCache;
class OperationQueue;
class QUCMediaGroupPresentation;
class QUCMediaSource;

// A read-only view of one group of the library: child groups and media
// objects, and what they are called. Every concrete group derives from
// QUCMutableMediaGroup, which stores what the base only answers. Main thread.
class QUCMediaGroup : public Object {
    MIXLO_OBJECT(QUCMediaGroup)
public:
    Ref<QUCMediaSource> source() const;
    const std::string& identifier() const { return identifier_; }
    const std::string& name() const { return name_; }
    const std::string& typeIdentifier() const { return typeIdentifier_; }
    const Dictionary& attributes() const { return attributes_; }
    Ref<QUCMediaGroup> parent() const { return parent_.lock(); }
    using GroupList = std::vector<Ref<QUCMediaGroup>>;
    using ObjectList = std::vector<Ref<QUCMediaObject>>;
    // The lists, nil until set; a kind may start loading them when asked.
    virtual std::optional<GroupList> childGroups() { return childGroups_; }
    virtual std::optional<ObjectList> mediaObjects() { return mediaObjects_; }
    bool isLoaded() const { return loaded_; }
    Ref<Error> error() const { return error_; }
    virtual bool isAvailable() const { return true; }
    virtual bool isLoading() const { return false; }

    virtual bool containsMediaObject(const QUCMediaObject& object) const;
    // The first direct child of that type, nil when none is.
    Ref<QUCMediaGroup> childGroupWithTypeIdentifier(std::string_view typeIdentifier);
    // The first group below this one (never this one) with that identifier,
    // depth first in list order.
    Ref<QUCMediaGroup> childGroupWithIdentifier(std::string_view identifier);
    // A new presentation on every call.
    virtual Ref<QUCMediaGroupPresentation> presentation();

    // Equal when the same object, or when `other` is of the receiver's class
    // (or derives from it) and the identifiers are equal: the receiver's class
    // decides, so the answer may be one-sided.
    bool isEqual(const Object& other) const;
    bool isEqualToMediaGroup(const QUCMediaGroup& other) const { return isEqual(other); }
    std::size_t hash() const;

    // "source:identifier".
    Url mediaLibraryURI() const;
    virtual Ref<Image> smallImage() { return nullptr; }
    // Process-wide, made on first use: images of groups, and the queue
    // (3 at once) that loads them.
    static ImageCache& imageCache();
    static OperationQueue& imageQueue();

protected:
    WeakRef<QUCMediaSource> source_;
    std::string identifier_, name_, typeIdentifier_;
    Dictionary attributes_;
    WeakRef<QUCMediaGroup> parent_;
    std::optional<GroupList> childGroups_;
    std::optional<ObjectList> mediaObjects_;
    bool loaded_ = false;
    Ref<Error> error_;
};

}  // namespace mixlo
