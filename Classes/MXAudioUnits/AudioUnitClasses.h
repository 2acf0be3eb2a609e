// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the engine's unit, mixer and graph classes.
void registerAudioUnitClasses();

}  // namespace mixlo
