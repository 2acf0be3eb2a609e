// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the support library's classes.
void registerAppSupportClasses();

}  // namespace mixlo
