// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the input processor, output sender and the device they serve, by name.
void registerMidiProcessingClasses();

}  // namespace mixlo
