// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/StoredPropertyList.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

Value readStoredPropertyList(const std::string& path) {
    Ref<Error> error;
    Value value = PropertyList::readFile(path, &error);
    const bool movedAside = error && !error->userInfo().get("damagedPath").isNil();
    if (value.isNil() && movedAside && error->code() == PropertyList::ReadFailed) log("Warning: %@", error);
    return value;
}

}  // namespace mixlo
