// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"

namespace mixlo {

// A presentation whose content is the group's child groups.
class QUCMediaGroupChildMediaGroupsPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCMediaGroupChildMediaGroupsPresentation)
public:
    QUCMediaGroupChildMediaGroupsPresentation() = default;
    explicit QUCMediaGroupChildMediaGroupsPresentation(QUCMediaGroup* group) { setMediaGroup(group); }

protected:
    void setupContent() override;
};

}  // namespace mixlo
