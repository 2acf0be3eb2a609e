// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/media/ResolvedPath.h"

#include <cstdlib>

namespace mixlo {

std::string resolvedPath(const std::string& path) {
    char* resolved = ::realpath(path.c_str(), nullptr);
    if (!resolved) return {};
    std::string out(resolved);
    std::free(resolved);
    return out;
}

bool resolvesInside(const std::string& path, const std::string& resolvedFolder) {
    if (resolvedFolder.empty()) return false;
    std::string resolved = resolvedPath(path);
    if (resolved.empty()) return false;
    if (resolvedFolder == "/") return true;
    return resolved == resolvedFolder || resolved.compare(0, resolvedFolder.size() + 1, resolvedFolder + "/") == 0;
}

}  // namespace mixlo
