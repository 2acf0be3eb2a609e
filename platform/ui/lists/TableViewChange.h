// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Object.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// Makes a table follow a change of the list one of its sections shows:
// inserted and removed rows animate, any other change reloads the table.
void followChange(TableView& table, const Change& change, int section = 0);

}  // namespace mixlo
