// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the classes of the units built on the audio layer.
void registerUnitClasses();

}  // namespace mixlo
