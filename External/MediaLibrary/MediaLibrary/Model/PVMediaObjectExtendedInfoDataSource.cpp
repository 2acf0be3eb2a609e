// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"

#include <mutex>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaDurationTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaFloatRoundingTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaObjectExtendedInfoDataSource, Object) {
    builder.property("keySupported", &PVMediaObjectExtendedInfoDataSource::isKeySupported);
}

PVMediaObjectExtendedInfoDataSource::PVMediaObjectExtendedInfoDataSource() {
    // The token ends the registration when the provider goes.
    observer_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaDidUpdateMediaObjectExtendedInfoNotification, nullptr,
        [this](const Notification& n) { didUpdateMediaObjectExtendedInfo(n); });
}

bool PVMediaObjectExtendedInfoDataSource::isPropertyExtendedInfo(std::string_view property) {
    return property == "key" || property == "bpm";
}

Ref<ValueTransformer> PVMediaObjectExtendedInfoDataSource::valueTransformerForProperty(
    std::string_view property) const {
    if (property == "bpm") return make<PVMediaFloatRoundingTransformer>();
    if (property == "duration") return make<PVMediaDurationTransformer>();
    return nullptr;
}

void PVMediaObjectExtendedInfoDataSource::didUpdateMediaObjectExtendedInfo(const Notification& notification) {
    Object* object = notification.object;
    if (!object) return;
    Ref<Object> keep(object);
    if (auto* mediaObject = dynamic_cast<QUCMediaObject*>(object)) mediaObject->clearCachedBpmAndKey();
    object->willChangeValueForKey("bpm");
    object->willChangeValueForKey("key");
    object->didChangeValueForKey("bpm");
    object->didChangeValueForKey("key");
}

Ref<PVMediaObjectExtendedInfoDataSource> PVMediaObjectExtendedInfoDataSource::sharedDataSource() {
    return SharedSlot<PVMediaObjectExtendedInfoDataSource>::existing();
}

void PVMediaObjectExtendedInfoDataSource::setSharedDataSource(Ref<PVMediaObjectExtendedInfoDataSource> provider) {
    SharedSlot<PVMediaObjectExtendedInfoDataSource>::set(std::move(provider));
}

}  // namespace mixlo
