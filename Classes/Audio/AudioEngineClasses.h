// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the audio engine's classes that the application chooses by name
// (the audio controller, the automatic pre-cueing controller).
void registerAudioEngineClasses();

}  // namespace mixlo
