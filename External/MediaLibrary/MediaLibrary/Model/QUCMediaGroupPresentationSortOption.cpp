// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"

#include <functional>

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroupPresentationSortOption, Object) {
    using S = QUCMediaGroupPresentationSortOption;
    builder.property("name", &S::name)
        .property("mediaObjectAttributeName", &S::mediaObjectAttributeName)
        .property("ascending", &S::ascending, &S::setAscending);
}

bool QUCMediaGroupPresentationSortOption::isEqual(const Object& other) const {
    if (&other == this) return true;
    if (!other.isKindOf(classInfo())) return false;
    return static_cast<const QUCMediaGroupPresentationSortOption&>(other).mediaObjectAttributeName_ ==
           mediaObjectAttributeName_;
}

std::size_t QUCMediaGroupPresentationSortOption::hash() const {
    return std::hash<std::string>{}(mediaObjectAttributeName_) ^ std::hash<std::string>{}(className());
}

std::vector<Ref<QUCMediaGroupPresentationSortOption>> songSortOptions() {
    using O = QUCMediaGroupPresentationSortOption;
    return {O::presentationSortOptionWithName(localizedString("BPM"), "bpm"),
            O::presentationSortOptionWithName(localizedString("Title"), "name"),
            O::presentationSortOptionWithName(localizedString("Artist"), "artist"),
            O::presentationSortOptionWithName(localizedString("Time"), "duration"),
            O::presentationSortOptionWithName(localizedString("Key"), "key")};
}

}  // namespace mixlo
