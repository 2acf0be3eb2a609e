// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the sampler's classes: the sampler decks and their container,
// and the sample recorders.
void registerSamplerClasses();

}  // namespace mixlo
