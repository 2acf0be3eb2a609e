// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaSource, Object) {
    builder.property("identifier", &QUCMediaSource::identifier)
        .property("name", &QUCMediaSource::name)
        .property("groups", [](QUCMediaSource& s) { return Value(s.groups()); })
        .property("loading", &QUCMediaSource::isLoading)
        .property("mediaLibrary", [](QUCMediaSource& s) { return Value(s.mediaLibrary()); });
}

Ref<QUCMediaObject> QUCMediaSource::mediaObjectForIdentifier(std::string_view) { return nullptr; }

Ref<QUCMediaGroup> QUCMediaSource::mediaGroupForIdentifier(std::string_view) { return nullptr; }

void QUCMediaSource::searchMediaObjects(const std::string&, SearchProgressBlock) {}

Ref<QUCMediaLibrary> QUCMediaSource::mediaLibrary() const { return mediaLibrary_.lock(); }

void QUCMediaSource::setMediaLibrary(QUCMediaLibrary* library) { mediaLibrary_ = library; }

}  // namespace mixlo
