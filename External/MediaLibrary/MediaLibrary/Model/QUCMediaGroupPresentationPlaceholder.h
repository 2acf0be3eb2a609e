// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"

namespace mixlo {

// A content entry that stands for a group (such as "show all" of a child group).
class QUCMediaGroupPresentationPlaceholder : public Object {
    MIXLO_OBJECT(QUCMediaGroupPresentationPlaceholder)
public:
    QUCMediaGroupPresentationPlaceholder() = default;
    QUCMediaGroupPresentationPlaceholder(std::string name, Ref<QUCMediaGroup> group)
        : name_(std::move(name)), mediaGroup_(std::move(group)) {}
    static Ref<QUCMediaGroupPresentationPlaceholder> presentationPlaceholderWithName(std::string name,
                                                                                     Ref<QUCMediaGroup> group) {
        return make<QUCMediaGroupPresentationPlaceholder>(std::move(name), std::move(group));
    }

    const std::string& name() const { return name_; }
    Ref<QUCMediaGroup> mediaGroup() const { return mediaGroup_; }

private:
    std::string name_;
    Ref<QUCMediaGroup> mediaGroup_;
};

}  // namespace mixlo
