// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiHIDElement.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiHIDElement, Object) {}

}  // namespace mixlo
