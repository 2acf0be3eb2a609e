// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/StoredPropertyList.h"

#include <sys/stat.h>

#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

Value readStoredPropertyList(const std::string& path) {
    struct stat info {};
    if (::lstat(path.c_str(), &info) != 0) return {};
    if (!S_ISREG(info.st_mode)) {
        log("Warning: %@ is no regular file (not read)", path);
        return {};
    }
    return PropertyList::readFile(path);
}

}  // namespace mixlo
