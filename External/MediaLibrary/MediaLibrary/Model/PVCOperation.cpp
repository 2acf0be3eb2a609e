// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVCOperation.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVCOperation, Operation) {}

void PVCOperation::setExecuting(bool executing) {
    if (!executing) finish();
}

}  // namespace mixlo
