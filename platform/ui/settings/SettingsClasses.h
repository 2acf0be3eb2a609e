// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the settings-page classes with the class registry.
void registerSettingsClasses();

}  // namespace mixlo
