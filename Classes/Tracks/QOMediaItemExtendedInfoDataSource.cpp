// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/QOMediaItemExtendedInfoDataSource.h"

#include "Classes/Analysis/AnalysisNotifications.h"
#include "Classes/Analysis/MXBpmSavingUtils.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Transformers/KeySignatureIndexAccessibilityTransformer.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "Classes/Tracks/QOTrack.h"
#include "Classes/Tracks/QOTrackFactory.h"
#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMediaItemExtendedInfoDataSource, PVMediaObjectExtendedInfoDataSource) {}

namespace {
void postExtendedInfoUpdate(Object* mediaObject) {
    NotificationCenter::defaultCenter().post(kPVMediaDidUpdateMediaObjectExtendedInfoNotification, mediaObject);
}
}  // namespace

QOMediaItemExtendedInfoDataSource::QOMediaItemExtendedInfoDataSource() {
    NotificationCenter& center = NotificationCenter::defaultCenter();
    auto added = [this](const Notification& n) { infoAddedToCachedData(n); };
    bpmAdded_ = center.addObserver(kMXBPMAddedToCachedDataNotification, nullptr, added);
    keyAdded_ = center.addObserver(kMXKeyAddedToCachedDataNotification, nullptr, added);
    // Key names depend on the option, so every row reads its key again.
    keyDistinction_ = UserDefaults::standard().observe(kMXMakeMinorMajorKeyDistinction, ObservingNew,
                                                       [](const Change&) { postExtendedInfoUpdate(nullptr); });
}

QOMediaItemExtendedInfoDataSource::~QOMediaItemExtendedInfoDataSource() {
    if (keyDistinction_) keyDistinction_->invalidate();
}

Ref<Object> QOMediaItemExtendedInfoDataSource::trackForMediaObject(Object& mediaObject) {
    return QOTrackFactory::trackForMediaObject(Value(&mediaObject));
}

Value QOMediaItemExtendedInfoDataSource::bpmForMediaObject(Object& mediaObject) {
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(Value(&mediaObject));
    if (!track) return Value();
    const Value bpm = MXBpmSavingUtils::bpmForTrack(track.get());
    return bpm.isNilOrNull() ? Value() : bpm;
}

Value QOMediaItemExtendedInfoDataSource::keyForMediaObject(Object& mediaObject) {
    Ref<QOTrack> track = QOTrackFactory::trackForMediaObject(Value(&mediaObject));
    if (!track) return Value();
    const Value key = MXCachedDataLibrary::keyForTrack(*track);
    return key.isNilOrNull() ? Value() : key;
}

bool QOMediaItemExtendedInfoDataSource::isKeySupported() const {
    return UserDefaults::standard().boolForKey(kMXKeyDetectorEnabled);
}

Ref<ValueTransformer> QOMediaItemExtendedInfoDataSource::valueTransformerForProperty(std::string_view property) const {
    if (property == "key") return ValueTransformer::valueTransformer<KeySignatureIndexTransformer>();
    if (property == "accessibleKey")
        return ValueTransformer::valueTransformer<KeySignatureIndexAccessibilityTransformer>();
    return PVMediaObjectExtendedInfoDataSource::valueTransformerForProperty(property);
}

// The analysis posts from its own threads; the library's rows live on the main thread.
void QOMediaItemExtendedInfoDataSource::infoAddedToCachedData(const Notification& notification) {
    Ref<QOTrack> track(notification.userInfo.get("track").objectAs<QOTrack>());
    if (!track) return;
    RunLoop::main().dispatchAsync([track] {
        // A track with no media object has no row to refresh.
        if (Ref<Object> mediaObject = track->mediaObject()) postExtendedInfoUpdate(mediaObject.get());
    });
}

}  // namespace mixlo
