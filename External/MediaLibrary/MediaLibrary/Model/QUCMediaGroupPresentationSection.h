// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A titled run of a presentation's content.
class QUCMediaGroupPresentationSection : public Object {
    MIXLO_OBJECT(QUCMediaGroupPresentationSection)
public:
    struct Range {
        std::uint64_t location = 0, length = 0;
        bool operator==(const Range&) const = default;
    };

    QUCMediaGroupPresentationSection() = default;
    QUCMediaGroupPresentationSection(std::string name, Range range) : name_(std::move(name)), range_(range) {}
    static Ref<QUCMediaGroupPresentationSection> presentationSectionWithName(std::string name, Range range) {
        return make<QUCMediaGroupPresentationSection>(std::move(name), range);
    }

    const std::string& name() const { return name_; }
    Range range() const { return range_; }

private:
    std::string name_;
    Range range_;
};

}  // namespace mixlo
