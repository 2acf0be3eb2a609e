// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers every class the application chooses by name: the runtime's, the
// model's, the transformers, the bindings and the shell's own.
void registerApplicationClasses();

}  // namespace mixlo
