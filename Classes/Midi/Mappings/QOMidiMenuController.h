// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The base of the controller-specific menu controllers a mapping file may
// name; it has no behaviour of its own.
class QOMidiMenuController : public Object {
    MIXLO_OBJECT(QOMidiMenuController)
};

}  // namespace mixlo
