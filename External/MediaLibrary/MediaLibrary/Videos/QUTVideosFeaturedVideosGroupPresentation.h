// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupMediaObjectsPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"

namespace mixlo {

// The featured videos in order, one section per run of videos from folders
// of the same shown name, titled from the string table.
class QUTVideosFeaturedVideosGroupPresentation : public QUCMediaGroupMediaObjectsPresentation,
                                                 public QUCUserInterfaceOptionsMediaGroupPresentation {
    MIXLO_OBJECT(QUTVideosFeaturedVideosGroupPresentation)
public:
    QUTVideosFeaturedVideosGroupPresentation() = default;
    explicit QUTVideosFeaturedVideosGroupPresentation(QUCMediaGroup* group) { setMediaGroup(group); }

    std::vector<std::int64_t> enabledUserInterfaceOptions() const override { return {0, 1, 2}; }
    std::string userInterfaceStatusString() const override;

protected:
    void setupContent() override;
};

}  // namespace mixlo
