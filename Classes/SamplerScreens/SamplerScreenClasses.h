// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes the sampler's screens known by class name and as deck tools.
void registerSamplerScreenClasses();

}  // namespace mixlo
