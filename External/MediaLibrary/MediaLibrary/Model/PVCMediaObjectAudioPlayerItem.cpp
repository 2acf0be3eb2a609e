// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVCMediaObjectAudioPlayerItem.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCMediaObjectAudioPlayerItem, PVMediaObjectAudioPlayerItem) {}

PVCMediaObjectAudioPlayerItem::PVCMediaObjectAudioPlayerItem(Ref<QUCMediaObject> object)
    : PVMediaObjectAudioPlayerItem(object), object_(std::move(object)) {}

double PVCMediaObjectAudioPlayerItem::duration() const {
    if (!object_) return 0.0;
    const double seconds = object_->duration().doubleValue();
    // Whole seconds, as the attribute is read as an integer; nothing sensible
    // comes of a negative or non-finite one.
    return std::isfinite(seconds) && seconds > 0 ? std::trunc(seconds) : 0.0;
}

bool PVCMediaObjectAudioPlayerItem::isMediaObjectEqualTo(const Object* object) const {
    const auto* other = dynamic_cast<const QUCMediaObject*>(object);
    return other && object_ && other->mediaLibraryURI() == object_->mediaLibraryURI();
}

}  // namespace mixlo
