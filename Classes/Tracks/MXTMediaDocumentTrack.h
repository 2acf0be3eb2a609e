// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/QOTrack.h"
#include "External/MediaLibrary/MediaLibrary/Documents/PVMediaDocument.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// A track over an imported document. It follows the document's status:
// a failed document makes the track unavailable, announced on the main
// thread. Stored whole as a typed archive {"class", "mediaObject": the
// document's archive}. Main thread.
class MXTMediaDocumentTrack : public QOTrack {
    MIXLO_OBJECT(MXTMediaDocumentTrack)
public:
    static constexpr const char* kArchiveClassName = "MXTMediaDocumentTrack";

    MXTMediaDocumentTrack() = default;
    ~MXTMediaDocumentTrack() override;

    static Ref<MXTMediaDocumentTrack> trackWithMediaDocument(Ref<PVMediaDocument> document);
    // Nil when the archive holds no document that resolves.
    static Ref<MXTMediaDocumentTrack> trackWithArchive(const Dictionary& archive);

    Ref<PVMediaDocument> document() const { return Ref<PVMediaDocument>(held()); }
    void setMediaObject(Ref<PVMediaDocument> document);

    Url URL() const override;
    std::string persistentID() const override { return URL().string; }
    Ref<Image> artworkImage() override;
    Ref<Image> smallArtworkImage() override;
    bool isAvailable() const override;
    std::optional<Dictionary> keyedArchive() const override;

    Ref<QOTrack> copy() const override;
    bool isEqual(const Object& other) const override;
    std::size_t hash() const override;

protected:
    void updateAttributes();

private:
    PVMediaDocument* held() const { return dynamic_cast<PVMediaDocument*>(storedMediaObject()); }
    void announce(std::string_view key);

    Ref<Observation> statusObservation_;
};

}  // namespace mixlo
