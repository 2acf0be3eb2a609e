// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the value transformers, which bindings find by name.
void registerTransformerClasses();

}  // namespace mixlo
