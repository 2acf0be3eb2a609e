// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"

namespace mixlo {

// The demo videos shipped with the application: every movie under the
// resources' "Demo Content.localized" folder, read once when first asked for.
// An installation without the folder has an empty group. Main thread.
class QUTVideosFeaturedVideosGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUTVideosFeaturedVideosGroup)
public:
    explicit QUTVideosFeaturedVideosGroup(QUCMediaSource* source);

    std::optional<ObjectList> mediaObjects() override;
    void loadContent();
    void loadMediaObjectsFromRootFolderURL(const Url& folderURL);
};

}  // namespace mixlo
