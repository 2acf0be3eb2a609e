// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the mapping records, the configuration and the menu-controller base.
void registerMidiMappingsClasses();

}  // namespace mixlo
