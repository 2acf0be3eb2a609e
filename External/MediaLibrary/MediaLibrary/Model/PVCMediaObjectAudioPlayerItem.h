// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectAudioPlayerItem.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"

namespace mixlo {

// A preview of a library media object: its URL, and its "duration"
// attribute cut to whole seconds. Another object is the same one when it
// has the same media-library URI.
class PVCMediaObjectAudioPlayerItem : public PVMediaObjectAudioPlayerItem {
    MIXLO_OBJECT(PVCMediaObjectAudioPlayerItem)
public:
    explicit PVCMediaObjectAudioPlayerItem(Ref<QUCMediaObject> object = nullptr);

    std::optional<Url> audioFileURL() const override { return object_ ? object_->URL() : std::nullopt; }
    double duration() const override;
    bool isMediaObjectEqualTo(const Object* object) const override;

private:
    Ref<QUCMediaObject> object_;
};

}  // namespace mixlo
