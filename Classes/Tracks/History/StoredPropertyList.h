// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace mixlo {

// Reads a property list the application stored (a set, the index, the
// queue). Only a regular file is read: anything else at the path (a FIFO, a
// device, a folder) gives nil at once instead of blocking or failing late.
// Missing and unreadable files give nil; damaged ones are kept aside by the
// property-list reader.
Value readStoredPropertyList(const std::string& path);

}  // namespace mixlo
