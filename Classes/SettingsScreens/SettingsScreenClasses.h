// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the settings screens with the class registry.
void registerSettingsScreenClasses();

}  // namespace mixlo
