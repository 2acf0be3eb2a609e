// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupChildMediaGroupsPresentation.h"

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroupChildMediaGroupsPresentation, QUCMediaGroupPresentation) {}

void QUCMediaGroupChildMediaGroupsPresentation::setupContent() {
    Ref<QUCMediaGroup> group = mediaGroup();
    auto list = group ? group->childGroups() : std::nullopt;
    if (list)
        setContent(toValue(*list).arrayValue());
    else
        setContent(std::nullopt);
}

}  // namespace mixlo
