// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/StoredPropertyList.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

Value readStoredPropertyList(const std::string& path) {
    Ref<Error> error;
    Value value = PropertyList::readFile(path, &error);
    // Whatever was moved aside (damaged text, a FIFO or a folder at the path)
    // is the user's data that the next save will not show: say where it went.
    const bool movedAside = error && !error->userInfo().get("damagedPath").isNil();
    if (value.isNil() && movedAside) log("Warning: %@", error);
    return value;
}

}  // namespace mixlo
