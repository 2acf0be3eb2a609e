// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectExtendedInfoDataSource.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// What the media library asks the application about an item: its track, its
// tempo (the user's tapped tempo first, else the analysed one) and its key.
// When the analysis stores a tempo or key, the item's rows are told on the
// main thread; when the minor/major key option changes, every row is.
// Installed by the media-library presenter. Answers on the main thread; the
// analysis notices may arrive on any thread.
class QOMediaItemExtendedInfoDataSource : public PVMediaObjectExtendedInfoDataSource {
    MIXLO_OBJECT(QOMediaItemExtendedInfoDataSource)
public:
    QOMediaItemExtendedInfoDataSource();
    ~QOMediaItemExtendedInfoDataSource() override;

    Ref<Object> trackForMediaObject(Object& mediaObject) override;
    Value bpmForMediaObject(Object& mediaObject) override;
    Value keyForMediaObject(Object& mediaObject) override;
    bool isKeySupported() const override;
    // "key" and "accessibleKey": the shared key-name transformers.
    Ref<ValueTransformer> valueTransformerForProperty(std::string_view property) const override;

private:
    void infoAddedToCachedData(const Notification& notification);

    Ref<NotificationObserver> bpmAdded_, keyAdded_;
    Ref<Observation> keyDistinction_;
};

}  // namespace mixlo
