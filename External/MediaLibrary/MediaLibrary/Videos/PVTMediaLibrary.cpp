// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/PVTMediaLibrary.h"

#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosSource.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaLibrary, QUCMediaLibrary) {}

PVTMediaLibrary::PVTMediaLibrary() {
    Dictionary sources;
    Ref<Object> made = ClassRegistry::shared().create("QUCSpotifySource");
    if (Ref<QUCMediaSource> spotify{dynamic_cast<QUCMediaSource*>(made.get())}) {
        spotify->setMediaLibrary(this);
        sources.set("spotify", Value(spotify));
    }
    auto videos = make<QUTVideosSource>();
    videos->setMediaLibrary(this);
    sources.set(videos->identifier(), Value(videos));
    mediaSources_ = std::move(sources);
}

}  // namespace mixlo
