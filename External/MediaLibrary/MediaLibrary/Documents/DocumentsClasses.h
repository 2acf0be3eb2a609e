// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Registers the imported documents' classes with the class registry.
void registerDocumentsClasses();

}  // namespace mixlo
