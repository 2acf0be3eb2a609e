// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiMenuController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiMenuController, Object) {}

}  // namespace mixlo
