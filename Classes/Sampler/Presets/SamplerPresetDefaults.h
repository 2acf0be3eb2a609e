// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Installs, among the registered defaults, the sampler keys of the built-in
// preset ("1 Essentials" in the resources' "Sampler Presets" folder). Called
// with the class registration, before the defaults are registered; calling
// it again changes nothing.
void registerSamplerPresetDefaults();

}  // namespace mixlo
