// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyArtistGroup.h"

#include <memory>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyGroupPresentations.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyCollections.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyArtistGroup, QUCSpotifyMediaGroup) {}

QUCSpotifyArtistGroup::QUCSpotifyArtistGroup(Ref<QOCSpotifyArtist> artist, QUCSpotifySource* source)
    : QUCSpotifyMediaGroup(source), artist_(std::move(artist)) {
    setTypeIdentifier(QUCSpotifyArtistTypeIdentifier);
    setIdentifier(std::string(QUCSpotifyArtistTypeIdentifier) + ":" + artist_->uri());
    setName(artist_->name());
    setPresentationClass(&QUCSpotifyArtistGroupPresentation::staticClassInfo());
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyArtistGroup::loadChildGroups() {
    WeakRef<QUCSpotifyArtistGroup> weak(this);
    LoadRules rules;
    rules.withoutSession = [this] { removeAllChildGroups(); };
    rules.chain = [weak]() -> Promise<Nothing> {
        auto self = weak.lock();
        Ref<QUCSpotifySource> source = self->spotifySource();
        auto topTracks = make<QUCSpotifyMediaGroup>(source.get());
        topTracks->setTypeIdentifier(QUCSpotifyTopTracksTypeIdentifier);
        auto albums = make<QUCSpotifyMediaGroup>(source.get());
        albums->setTypeIdentifier(QUCSpotifyAlbumsTypeIdentifier);
        albums->setName(localizedString("All Albums"));
        albums->setPresentationClass(&QUCSpotifyMediaGroupChildMediaGroupsPresentation::staticClassInfo());

        // Both requests run side by side; the children go in only when both came back.
        struct Join {
            Promise<Nothing> done;
            int waiting = 2;
            Ref<Error> error;
        };
        auto join = std::make_shared<Join>();
        auto arrived = [weak, join, topTracks, albums](const Ref<Error>& error) {
            if (error && !join->error) join->error = error;
            if (--join->waiting > 0) return;
            if (join->error) {
                join->done.reject(join->error);
                return;
            }
            if (auto self = weak.lock()) self->addChildGroups({topTracks, albums});
            join->done.fulfil({});
        };
        self->artist_->topTracks(*self->sessionManager())
            .loading
            .then([topTracks, source, arrived](const std::vector<Ref<QOCSpotifyTrack>>& tracks) {
                std::vector<Ref<QUCMediaObject>> objects;
                for (const auto& track : tracks)
                    if (auto object = QUCSpotifyMediaObject::withSpotifyTrack(track, source.get()))
                        objects.push_back(object);
                topTracks->setMediaObjects(objects);
                arrived(nullptr);
            })
            .catchError(arrived);
        QOCSpotifyListing listing = self->artist_->albums(*self->sessionManager());
        albums->setChildGroupsList(listing.list);
        listing.firstPage.then([arrived](const Nothing&) { arrived(nullptr); }).catchError(arrived);
        return join->done;
    };
    return loadGroups(std::move(rules));
}

Ref<Image> QUCSpotifyArtistGroup::smallImage() {
    if (!imageObservation_) {
        WeakRef<QUCSpotifyArtistGroup> weak(this);
        imageObservation_ = artist_->observe("smallImage", ObservingNone, [weak](const Change&) {
            if (auto self = weak.lock()) self->notifyChange("smallImage", [] {});
        });
    }
    return artist_->smallImage();
}

}  // namespace mixlo
