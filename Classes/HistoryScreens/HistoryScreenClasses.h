// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes the deck's history panels known by name (the deck screen makes the
// running set's panel through its class operation "currentHistorySessionController").
void registerHistoryScreenClasses();

}  // namespace mixlo
