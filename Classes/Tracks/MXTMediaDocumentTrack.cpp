// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/MXTMediaDocumentTrack.h"

#include "platform/runtime/RunLoop.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMediaDocumentTrack, QOTrack) {
    using T = MXTMediaDocumentTrack;
    builder.property(
        "mediaObject", [](T& t) { return Value(t.mediaObject()); },
        [](T& t, const Value& v) { t.setMediaObject(v.objectAs<PVMediaDocument>()); });
}

MXTMediaDocumentTrack::~MXTMediaDocumentTrack() {
    if (statusObservation_) statusObservation_->invalidate();
}

Ref<MXTMediaDocumentTrack> MXTMediaDocumentTrack::trackWithMediaDocument(Ref<PVMediaDocument> document) {
    auto track = make<MXTMediaDocumentTrack>();
    track->setMediaObject(std::move(document));
    return track;
}

Ref<MXTMediaDocumentTrack> MXTMediaDocumentTrack::trackWithArchive(const Dictionary& archive) {
    Value documentArchive = archive.get(kTrackMediaObjectKey);
    if (documentArchive.kind() != Value::Kind::Dictionary) return nullptr;
    auto document = PVMediaDocument::documentWithArchive(documentArchive.dictionaryValue());
    if (!document) return nullptr;
    return trackWithMediaDocument(document);
}

std::optional<Dictionary> MXTMediaDocumentTrack::keyedArchive() const {
    PVMediaDocument* document = held();
    if (!document) return std::nullopt;
    Dictionary documentArchive = document->archive();
    if (documentArchive.empty()) return std::nullopt;
    return Dictionary{{"class", Value(kArchiveClassName)}, {kTrackMediaObjectKey, Value(std::move(documentArchive))}};
}

void MXTMediaDocumentTrack::setMediaObject(Ref<PVMediaDocument> document) {
    if (statusObservation_) statusObservation_->invalidate();
    statusObservation_ = nullptr;
    setAttributeAnnouncing(kTrackMediaObjectKey, document ? Value(document) : Value(), "mediaObject");
    if (!document) return;
    // The token lives no longer than this track; the update runs later on the main thread.
    statusObservation_ = document->observe("status", ObservingNew, [this](const Change&) {
        WeakRef<MXTMediaDocumentTrack> weak(this);
        RunLoop::main().dispatchAsync([weak] {
            if (auto self = weak.lock()) self->updateAttributes();
        });
    });
    updateAttributes();
}

void MXTMediaDocumentTrack::announce(std::string_view key) {
    if (!isObserved()) return;
    willChangeValueForKey(key);
    didChangeValueForKey(key);
}

void MXTMediaDocumentTrack::updateAttributes() {
    PVMediaDocument* document = held();
    if (!document) return;
    announce("isAvailable");
    setAttributeAnnouncing(kTrackDurationKey, Value(static_cast<double>(document->duration())), "duration");
    if (!document->name().empty()) setAttributeAnnouncing(kTrackNameKey, Value(document->name()), "name");
    if (!document->artist().empty()) setAttributeAnnouncing(kTrackArtistKey, Value(document->artist()), "artist");
    if (document->artworkImage()) announce("artworkImage");
    if (document->smallArtworkImage()) announce("smallArtworkImage");
}

Url MXTMediaDocumentTrack::URL() const {
    PVMediaDocument* document = held();
    return document ? document->URL() : Url{};
}

Ref<Image> MXTMediaDocumentTrack::artworkImage() {
    PVMediaDocument* document = held();
    return document ? document->artworkImage() : nullptr;
}

Ref<Image> MXTMediaDocumentTrack::smallArtworkImage() {
    PVMediaDocument* document = held();
    return document ? document->smallArtworkImage() : nullptr;
}

bool MXTMediaDocumentTrack::isAvailable() const {
    PVMediaDocument* document = held();
    return !document || document->status() != PVMediaDocument::Failed;
}

Ref<QOTrack> MXTMediaDocumentTrack::copy() const {
    Ref<QOTrack> base = QOTrack::copy();
    auto* track = dynamic_cast<MXTMediaDocumentTrack*>(base.get());
    if (!track) return base;
    track->attributes_.remove(kTrackMediaObjectKey);
    if (PVMediaDocument* document = held()) track->setMediaObject(Ref<PVMediaDocument>(document));
    return base;
}

bool MXTMediaDocumentTrack::isEqual(const Object& other) const {
    auto* track = dynamic_cast<const MXTMediaDocumentTrack*>(&other);
    if (!track) return QOTrack::isEqual(other);
    const Url mine = URL(), theirs = track->URL();
    if (!mine.string.empty() && !theirs.string.empty()) return mine == theirs;
    return mediaObjectsEqual(held(), track->held());
}

std::size_t MXTMediaDocumentTrack::hash() const {
    const Url url = URL();
    if (!url.string.empty()) return std::hash<std::string>{}(url.string);
    return mediaObjectHash(held());
}

}  // namespace mixlo
