// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayerItem.h"
#include "platform/ui/lists/IndexPath.h"

namespace mixlo {

// A preview of one library object: the object itself, and the row or tile
// it was opened from, so that a screen marks only its own row as the one
// in the player. Kinds of object say when another object is the same one.
class PVMediaObjectAudioPlayerItem : public PVMediaAudioPlayerItem {
    MIXLO_OBJECT(PVMediaObjectAudioPlayerItem)
public:
    explicit PVMediaObjectAudioPlayerItem(Ref<Object> object = nullptr) : mediaObject_(std::move(object)) {}

    const Ref<Object>& mediaObject() const { return mediaObject_; }
    const std::optional<IndexPath>& sourceIndexPath() const { return sourceIndexPath_; }
    void setSourceIndexPath(std::optional<IndexPath> path) { sourceIndexPath_ = path; }

    std::optional<Url> audioFileURL() const override { return std::nullopt; }
    double duration() const override { return 0.0; }
    // Whether `object` is the previewed object; the base knows none.
    virtual bool isMediaObjectEqualTo(const Object* object) const;

private:
    Ref<Object> mediaObject_;
    std::optional<IndexPath> sourceIndexPath_;
};

}  // namespace mixlo
