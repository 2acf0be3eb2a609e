// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroup.h"

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"
#include "platform/media/MediaTypes.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosiTunesVideosGroup, QUTiTunesQueryGroup) {}

QUTVideosiTunesVideosGroup::QUTVideosiTunesVideosGroup(QUCMediaSource* source, Ref<MusicLibrary> library)
    : QUTiTunesQueryGroup(MediaGrouping::Title, {}, source, std::move(library)) {
    setIdentifier(kQUTiTunesVideosGroupKey);
    setName(localizedString("iTunes"));
    setPresentationClass(&QUTVideosiTunesVideosGroupPresentation::staticClassInfo());
    updateFilterPredicates();
    hideCloudItems_ = UserDefaults::standard().observe(kPVMediaHideiTunesMatchItems, ObservingNone,
                                                       [this](const Change&) { updateFilterPredicates(); });
}

QUTVideosiTunesVideosGroup::~QUTVideosiTunesVideosGroup() { hideCloudItems_ = nullptr; }

void QUTVideosiTunesVideosGroup::updateFilterPredicates() {
    std::vector<MediaPredicate> predicates{MediaPredicate::mediaType(kMediaTypeAnyVideo)};
    if (UserDefaults::standard().boolForKey(kPVMediaHideiTunesMatchItems))
        predicates.push_back(MediaPredicate::equal("isCloudItem", std::int64_t{0}));
    setFilterPredicates(std::move(predicates));
    if (isLoaded()) executeQuery();
}

}  // namespace mixlo
