// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"

#include <cmath>

#include "Classes/Model/TrackAttributes.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/media/MusicItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCTrackAudioPlayerItem, PVMediaObjectAudioPlayerItem) {}

namespace {
TrackAttributes* attributesOf(const Object* object) {
    return dynamic_cast<TrackAttributes*>(const_cast<Object*>(object));
}

Ref<Object> mediaObjectOf(Object* track) {
    return attributesOf(track) ? attributesOf(track)->objectForKey("mediaObject").objectAs<Object>() : nullptr;
}

bool sameLibraryObject(const Object* a, const Object* b) {
    if (!a || !b) return false;
    if (a == b) return true;
    const auto* left = dynamic_cast<const QUCMediaObject*>(a);
    const auto* right = dynamic_cast<const QUCMediaObject*>(b);
    if (left && right) return left->mediaLibraryURI() == right->mediaLibraryURI();
    const auto* leftSong = dynamic_cast<const MusicItem*>(a);
    const auto* rightSong = dynamic_cast<const MusicItem*>(b);
    return leftSong && rightSong && leftSong->persistentID() == rightSong->persistentID();
}
}  // namespace

PVCTrackAudioPlayerItem::PVCTrackAudioPlayerItem(Ref<Object> track)
    : PVMediaObjectAudioPlayerItem(mediaObjectOf(track.get())), track_(attributesOf(track.get()) ? track : nullptr) {}

std::optional<Url> PVCTrackAudioPlayerItem::audioFileURL() const {
    TrackAttributes* track = attributesOf(track_.get());
    if (!track) return std::nullopt;
    Url url = track->URL();
    if (url.string.empty()) return std::nullopt;
    return url;
}

double PVCTrackAudioPlayerItem::duration() const {
    TrackAttributes* track = attributesOf(track_.get());
    if (!track) return 0.0;
    const auto seconds = static_cast<float>(track->duration());
    return std::isfinite(seconds) && seconds > 0 ? static_cast<double>(seconds) : 0.0;
}

bool PVCTrackAudioPlayerItem::isMediaObjectEqualTo(const Object* object) const {
    if (!object || !track_) return false;
    if (object == track_.get()) return true;
    if (TrackAttributes* other = attributesOf(object)) {
        const Ref<Object> theirs = mediaObjectOf(const_cast<Object*>(object));
        if (mediaObject() || theirs) return sameLibraryObject(mediaObject().get(), theirs.get());
        const Url url = attributesOf(track_.get())->URL();
        return !url.string.empty() && url == other->URL();
    }
    return sameLibraryObject(mediaObject().get(), object);
}

}  // namespace mixlo
