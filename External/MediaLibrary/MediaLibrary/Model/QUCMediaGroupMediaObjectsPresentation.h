// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"

namespace mixlo {

// A presentation whose content is the group's media objects.
class QUCMediaGroupMediaObjectsPresentation : public QUCMediaGroupPresentation {
    MIXLO_OBJECT(QUCMediaGroupMediaObjectsPresentation)
public:
    QUCMediaGroupMediaObjectsPresentation() = default;
    explicit QUCMediaGroupMediaObjectsPresentation(QUCMediaGroup* group) { setMediaGroup(group); }

protected:
    void setupContent() override;
};

}  // namespace mixlo
