// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the controller models' processors and senders by name, so a
// mapping file's custom class name finds them.
void registerMidiControllerClasses();

}  // namespace mixlo
