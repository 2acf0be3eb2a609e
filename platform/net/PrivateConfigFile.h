// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <sys/types.h>

#include <string>

namespace mixlo {

// A configuration file that names hosts and keys is trusted only when it is a
// regular file of this user, opened without following a link, that no one
// else may change (or read, as `forbiddenModeBits` says), and small.
struct PrivateConfigFile {
    enum class Status { Read, Missing, Unopenable, Unsafe };
    Status status = Status::Missing;
    std::string text;

    static PrivateConfigFile read(const std::string& path, off_t maxSize, mode_t forbiddenModeBits);
};

}  // namespace mixlo
