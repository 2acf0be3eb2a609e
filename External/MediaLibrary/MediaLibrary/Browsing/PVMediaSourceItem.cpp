// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSourceItem, Object) {
    builder.property("name", &PVMediaSourceItem::name)
        .property("details", &PVMediaSourceItem::details)
        .property("tag", &PVMediaSourceItem::tag)
        .property("themePrefix", &PVMediaSourceItem::themePrefix)
        .property("currentSource", &PVMediaSourceItem::isCurrentSource);
}

}  // namespace mixlo
