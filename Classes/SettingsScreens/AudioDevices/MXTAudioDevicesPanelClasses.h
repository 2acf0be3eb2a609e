// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the audio devices panel by its class name.
void registerAudioDevicesPanelClasses();

}  // namespace mixlo
