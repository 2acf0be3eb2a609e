// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"

#include <functional>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/media/ImageCache.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/OperationQueue.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroup, Object) {
    builder.property("source", [](QUCMediaGroup& g) { return Value(g.source()); })
        .property("identifier", &QUCMediaGroup::identifier)
        .property("name", &QUCMediaGroup::name)
        .property("typeIdentifier", &QUCMediaGroup::typeIdentifier)
        .property("attributes", &QUCMediaGroup::attributes)
        .property("parent", [](QUCMediaGroup& g) { return Value(g.parent()); })
        .property("childGroups",
                  [](QUCMediaGroup& g) {
                      auto list = g.childGroups();
                      return list ? toValue(*list) : Value();
                  })
        .property("mediaObjects",
                  [](QUCMediaGroup& g) {
                      auto list = g.mediaObjects();
                      return list ? toValue(*list) : Value();
                  })
        .property("loaded", &QUCMediaGroup::isLoaded)
        .property("error", [](QUCMediaGroup& g) { return Value(g.error()); })
        .property("available", &QUCMediaGroup::isAvailable)
        .property("loading", &QUCMediaGroup::isLoading)
        .property("smallImage", [](QUCMediaGroup& g) { return Value(g.smallImage()); })
        .property("mediaLibraryURI", [](QUCMediaGroup& g) { return Value(g.mediaLibraryURI()); });
}

bool QUCMediaGroup::containsMediaObject(const QUCMediaObject&) const { return false; }

Ref<QUCMediaGroup> QUCMediaGroup::childGroupWithTypeIdentifier(std::string_view typeIdentifier) {
    for (const auto& child : childGroups().value_or(GroupList{}))
        if (child->typeIdentifier() == typeIdentifier) return child;
    return nullptr;
}

Ref<QUCMediaGroup> QUCMediaGroup::childGroupWithIdentifier(std::string_view identifier) {
    for (const auto& child : childGroups().value_or(GroupList{})) {
        if (child->identifier() == identifier) return child;
        if (Ref<QUCMediaGroup> below = child->childGroupWithIdentifier(identifier)) return below;
    }
    return nullptr;
}

Ref<QUCMediaGroupPresentation> QUCMediaGroup::presentation() {
    return make<QUCMediaGroupMediaObjectsPresentation>(this);
}

bool QUCMediaGroup::isEqual(const Object& other) const {
    if (&other == this) return true;
    if (!other.isKindOf(classInfo())) return false;
    return static_cast<const QUCMediaGroup&>(other).identifier_ == identifier_;
}

std::size_t QUCMediaGroup::hash() const {
    return std::hash<std::string>{}(identifier_) ^ std::hash<std::string>{}(className());
}

Url QUCMediaGroup::mediaLibraryURI() const {
    Ref<QUCMediaSource> owner = source();
    return Url{(owner ? owner->identifier() : std::string("(null)")) + ":" + identifier_};
}

ImageCache& QUCMediaGroup::imageCache() {
    struct GroupImages : ImageCache {};
    return SharedInstance<GroupImages>::get();
}

OperationQueue& QUCMediaGroup::imageQueue() {
    struct GroupImageQueue : OperationQueue {
        GroupImageQueue() : OperationQueue(3) {}
    };
    return SharedInstance<GroupImageQueue>::get();
}

Ref<QUCMediaSource> QUCMediaGroup::source() const { return source_.lock(); }

}  // namespace mixlo
