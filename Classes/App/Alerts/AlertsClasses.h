// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the alert classes with the class registry.
void registerAlertsClasses();

}  // namespace mixlo
