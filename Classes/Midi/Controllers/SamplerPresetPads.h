// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>

#include "platform/runtime/Object.h"

namespace mixlo {

class QOSamplerPreset;

// The sampler preset a controller's preset pad `index` applies: from the
// enabled presets of the library's last collection when it holds more than
// three, else of its first; nil beyond the list.
Ref<QOSamplerPreset> samplerPresetForPad(std::size_t index);

}  // namespace mixlo
