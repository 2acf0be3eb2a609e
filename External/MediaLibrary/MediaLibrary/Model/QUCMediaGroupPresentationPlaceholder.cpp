// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroupPresentationPlaceholder, Object) {
    using P = QUCMediaGroupPresentationPlaceholder;
    builder.property("name", &P::name).property("mediaGroup", [](P& p) { return Value(p.mediaGroup()); });
}

}  // namespace mixlo
