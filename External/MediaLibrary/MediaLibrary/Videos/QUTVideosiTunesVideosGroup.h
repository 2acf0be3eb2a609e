// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/DeviceLibrary/QUTiTunesQueryGroup.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// The music library's videos; with "PVMediaHideiTunesMatchItems" on, items
// that live only in a cloud are left out (a change re-runs a loaded group).
class QUTVideosiTunesVideosGroup : public QUTiTunesQueryGroup {
    MIXLO_OBJECT(QUTVideosiTunesVideosGroup)
public:
    explicit QUTVideosiTunesVideosGroup(QUCMediaSource* source, Ref<MusicLibrary> library = nullptr);
    ~QUTVideosiTunesVideosGroup() override;
    void updateFilterPredicates();

private:
    Ref<Observation> hideCloudItems_;
};

}  // namespace mixlo
