// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the auto-save controller and the most recent documents.
void registerUserDataClasses();

}  // namespace mixlo
