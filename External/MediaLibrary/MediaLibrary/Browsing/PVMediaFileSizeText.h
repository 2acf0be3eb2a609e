// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

namespace mixlo {

// A file's size as the documents list shows it: decimal units (1 KB is
// 1 000 bytes), whole kilobytes, megabytes to one digit and larger units to
// two, trailing zeros dropped ("Zero KB", "512 bytes", "4 KB", "3.2 MB",
// "1.25 GB"). A negative size counts as zero.
std::string fileSizeText(std::int64_t bytes);

}  // namespace mixlo
