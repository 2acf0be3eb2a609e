// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The history's and the queue's classes.
void registerHistoryClasses();

}  // namespace mixlo
