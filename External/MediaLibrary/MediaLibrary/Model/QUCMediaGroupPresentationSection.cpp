// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSection.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroupPresentationSection, Object) {
    using S = QUCMediaGroupPresentationSection;
    builder.property("name", &S::name)
        .property("location", [](S& s) { return Value(static_cast<std::int64_t>(s.range().location)); })
        .property("length", [](S& s) { return Value(static_cast<std::int64_t>(s.range().length)); });
}

}  // namespace mixlo
