// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the audio layer's classes: the unit base, the output and mixer units, the graph and the session.
void registerAudioClasses();

}  // namespace mixlo
