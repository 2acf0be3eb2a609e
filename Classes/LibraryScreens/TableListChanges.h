// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Object.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// The rows of `section` follow an observed change of the ordered list they
// show: inserted and removed rows animate, a set or replaced list reloads.
void applyListChange(TableView& table, const Change& change, int section);

}  // namespace mixlo
