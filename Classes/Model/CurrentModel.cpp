// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/CurrentModel.h"

#include "platform/runtime/SharedInstance.h"

namespace mixlo {

MXModel& currentModel() { return SharedSlot<MXModel>::get(); }

}  // namespace mixlo
