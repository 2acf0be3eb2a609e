// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

namespace mixlo {

// Where links lead: the walker and the watcher follow a link only when what
// it resolves to stays inside the folder they were given.

// `path` with every link, "." and ".." resolved; empty when it cannot be resolved.
std::string resolvedPath(const std::string& path);

// Whether `path`, resolved, is `resolvedFolder` or lies below it.
bool resolvesInside(const std::string& path, const std::string& resolvedFolder);

}  // namespace mixlo
