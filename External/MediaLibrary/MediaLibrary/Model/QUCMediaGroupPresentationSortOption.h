// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// One entry of a sort menu: a label, the media-object key it sorts by and a
// direction. Two options are equal when they sort by the same key.
class QUCMediaGroupPresentationSortOption : public Object {
    MIXLO_OBJECT(QUCMediaGroupPresentationSortOption)
public:
    QUCMediaGroupPresentationSortOption() = default;
    QUCMediaGroupPresentationSortOption(std::string name, std::string attributeName)
        : name_(std::move(name)), mediaObjectAttributeName_(std::move(attributeName)) {}
    static Ref<QUCMediaGroupPresentationSortOption> presentationSortOptionWithName(std::string name,
                                                                                   std::string attributeName) {
        return make<QUCMediaGroupPresentationSortOption>(std::move(name), std::move(attributeName));
    }

    const std::string& name() const { return name_; }
    const std::string& mediaObjectAttributeName() const { return mediaObjectAttributeName_; }
    bool ascending() const { return ascending_; }
    void setAscending(bool ascending) { setAndNotify(ascending_, ascending, "ascending"); }

    // Same object, or `other` of the receiver's class (or derived) with an equal attribute name.
    bool isEqual(const Object& other) const;
    std::size_t hash() const;

private:
    std::string name_, mediaObjectAttributeName_;
    bool ascending_ = false;
};

// A song list's menu, new options each call: "BPM", "Title", "Artist",
// "Time" and "Key" (localised), over "bpm", "name", "artist", "duration" and
// "key". No option stands for the list's own order.
std::vector<Ref<QUCMediaGroupPresentationSortOption>> songSortOptions();

}  // namespace mixlo
