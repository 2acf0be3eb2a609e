// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/Value.h"

namespace mixlo {

// Reads a property list the application stored (a set, the index, the
// queue). Missing and unreadable files give nil. Damaged ones, and anything
// at the path that is no regular file (a FIFO, a device, a folder), are kept
// aside by the property-list reader without blocking, so the next save
// writes a fresh file; each one moved aside is logged as a warning.
Value readStoredPropertyList(const std::string& path);

}  // namespace mixlo
