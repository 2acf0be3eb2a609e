// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the data libraries, the auto-save controller and the state restorer.
void registerUserDataClasses();

}  // namespace mixlo
