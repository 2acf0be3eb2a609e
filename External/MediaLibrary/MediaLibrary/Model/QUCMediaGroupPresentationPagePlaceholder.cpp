// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPagePlaceholder.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaGroupPresentationPagePlaceholder, Object) {}

}  // namespace mixlo
