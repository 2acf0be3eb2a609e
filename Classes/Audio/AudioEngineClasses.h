// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the audio engine's classes: the audio controllers, the automatic pre-cueing
// controller and the real-time processing delegate.
void registerAudioEngineClasses();

}  // namespace mixlo
