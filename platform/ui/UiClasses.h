// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the UI layer's classes (views, layers, controls, colours, images)
// so interface files can name them.
void registerUiClasses();

}  // namespace mixlo
