// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/MXModel.h"

namespace mixlo {

// The model that code with no model of its own works on: the shared model
// (MXModel::sharedMXModel), held by SharedSlot<MXModel>. It is made on first
// use unless a program or a test set its own first with
// SharedSlot<MXModel>::set; a set model serves every later caller. Classes
// that keep a model take it as a constructor argument defaulting to this one
// and reach it through their own model().
MXModel& currentModel();

}  // namespace mixlo
