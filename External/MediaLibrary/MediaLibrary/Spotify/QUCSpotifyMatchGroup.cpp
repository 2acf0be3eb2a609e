// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMatchGroup.h"

#include <cmath>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMatchGroup, QUCSpotifyMediaGroup) {}

QUCSpotifyMatchGroup::QUCSpotifyMatchGroup(QUCSpotifySource* source) : QUCSpotifyMediaGroup(source) {
    setTypeIdentifier(QUCSpotifyMatchTypeIdentifier);
    setName(localizedString("Match"));
    setPresentationClass(&QUCSpotifyMatchGroupPresentation::staticClassInfo());
}

QUCSpotifyMatchGroup::~QUCSpotifyMatchGroup() {
    if (lookupOperation_) lookupOperation_->cancel();
    queue_.reset();  // waits for the lookup, which finishes at once when cancelled
}

PVCSpotifyMatchSeed QUCSpotifyMatchGroup::matchSeedForTrack(const Ref<Object>& track) {
    PVCSpotifyMatchSeed seed;
    if (!track) return seed;
    Value mediaObject = track->valueForKey("mediaObject");
    if (auto streamed = mediaObject.objectAs<QUCSpotifyMediaObject>()) seed.spotifyTrack = streamed->spotifyTrack();
    Value artist = track->valueForKey("artist");
    if (artist.isString()) seed.artist = artist.stringValue();
    return seed;
}

bool QUCSpotifyMatchGroup::isSeedTrackAvailableForMatch() const {
    PVCSpotifyMatchSeed seed = matchSeedForTrack(seedTrack_);
    return seed.spotifyTrack || !seed.artist.empty();
}

void QUCSpotifyMatchGroup::setSeedTrack(Ref<Object> track) {
    if (track == seedTrack_) return;
    seedTrack_ = std::move(track);
    cancelLoad();
    if (isSeedTrackAvailableForMatch()) loadMediaObjects();
}

void QUCSpotifyMatchGroup::cancelLoad() {
    setError(nullptr);
    if (lookupOperation_) lookupOperation_->cancel();
    removeAllMediaObjects();
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyMatchGroup::loadMediaObjects() {
    removeAllMediaObjects();
    if (!hasValidSession() || !isSeedTrackAvailableForMatch()) return Promise<ObjectList>::fulfilled({});
    // The lookup for this seed is under way and refills the group.
    if (lookupOperation_ && lookupSeed_ == seedTrack_ && !lookupOperation_->isCancelled())
        return Promise<ObjectList>::fulfilled({});
    setError(nullptr);
    const std::string task = startTask();
    Promise<ObjectList> promise;
    auto lookup = make<PVCSpotifyMatchLookupOperation>(sessionManager(), matchSeedForTrack(seedTrack_));
    // A track without a tempo gives none: the lookup then asks for any tempo.
    Value bpm = seedTrack_->valueForKeyPath("mediaObject.bpm");
    if (bpm.isNumber() && std::isfinite(bpm.doubleValue()) && static_cast<std::int64_t>(bpm.doubleValue()) >= 1)
        lookup->setSeedBPM(bpm.doubleValue());
    lookup->setFetchCount(kFetchCount);
    WeakRef<QUCSpotifyMatchGroup> weak(this);
    Ref<QUCSpotifySource> source = spotifySource();
    WeakRef<QUCSpotifySource> weakSource(source.get());
    lookup->setResultHandlerBlock([weak, weakSource](const Ref<QOCSpotifyTrack>& track) {
        auto self = weak.lock();
        if (!self) return;
        Ref<QUCSpotifySource> source = weakSource.lock();
        if (auto object = QUCSpotifyMediaObject::withSpotifyTrack(track, source.get())) self->addMediaObject(object);
    });
    WeakRef<PVCSpotifyMatchLookupOperation> weakLookup(lookup.get());
    lookup->setCompletionBlock([weak, weakLookup, promise, task] {
        RunLoop::main().dispatchAsync([weak, weakLookup, promise, task] {
            auto self = weak.lock();
            auto lookup = weakLookup.lock();
            if (!self) {
                promise.fulfil({});
                return;
            }
            if (!lookup || lookup->isCancelled()) {
                promise.fulfil({});
            } else if (Ref<Error> error = lookup->lookupError()) {
                self->removeAllMediaObjects();
                self->setError(error);
                self->lookupOperation_ = nullptr;
                self->setLoaded(false);
                promise.reject(error);
            } else {
                self->setLoaded(true);
                promise.fulfil(self->mediaObjects_.value_or(ObjectList{}));
                self->lookupOperation_ = nullptr;
            }
            self->finishTask(task);
        });
    });
    lookupOperation_ = lookup;
    lookupSeed_ = seedTrack_;
    queue_->addOperation(lookup);
    return promise;
}

}  // namespace mixlo
