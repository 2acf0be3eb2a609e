// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"

namespace mixlo {

// The videos folder's videos with a status line.
class QUTVideosPhotosVideosGroupPresentation : public QUCMediaGroupMediaObjectsPresentation,
                                               public QUCUserInterfaceOptionsMediaGroupPresentation {
    MIXLO_OBJECT(QUTVideosPhotosVideosGroupPresentation)
public:
    QUTVideosPhotosVideosGroupPresentation() = default;
    explicit QUTVideosPhotosVideosGroupPresentation(QUCMediaGroup* group) { setMediaGroup(group); }

    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {0, 1, 2}; }
    std::string userInterfaceStatusString() const override;
};

}  // namespace mixlo
