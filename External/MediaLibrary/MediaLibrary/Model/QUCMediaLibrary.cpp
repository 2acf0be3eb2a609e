// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"

#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaLibrary, Object) {
    builder.property("mediaSources", [](QUCMediaLibrary& l) { return Value(l.mediaSources()); });
}

namespace {

// "videos:bundle:/a.mp4" -> {"videos", "bundle:/a.mp4"}.
std::pair<std::string, std::string> splitAddress(const Url& address) {
    auto colon = address.string.find(':');
    if (colon == std::string::npos) return {};
    return {address.string.substr(0, colon), address.string.substr(colon + 1)};
}

}  // namespace

Ref<QUCMediaSource> QUCMediaLibrary::mediaSourceForIdentifier(std::string_view identifier) const {
    return mediaSources().get(identifier).objectAs<QUCMediaSource>();
}

Ref<QUCMediaGroup> QUCMediaLibrary::mediaGroupForLibraryURI(const Url& address) const {
    auto [scheme, rest] = splitAddress(address);
    Ref<QUCMediaSource> source = scheme.empty() ? nullptr : mediaSourceForIdentifier(scheme);
    return source ? source->mediaGroupForIdentifier(rest) : nullptr;
}

Ref<QUCMediaObject> QUCMediaLibrary::mediaObjectForLibraryURI(const Url& address) const {
    auto [scheme, rest] = splitAddress(address);
    Ref<QUCMediaSource> source = scheme.empty() ? nullptr : mediaSourceForIdentifier(scheme);
    return source ? source->mediaObjectForIdentifier(rest) : nullptr;
}

Ref<QUCMediaLibrary> QUCMediaLibrary::sharedLibrary() { return SharedSlot<QUCMediaLibrary>::existing(); }

void QUCMediaLibrary::setSharedMediaLibrary(Ref<QUCMediaLibrary> library) {
    SharedSlot<QUCMediaLibrary>::set(std::move(library));
}

}  // namespace mixlo
