// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ObservableDictionary.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ObservableDictionary, Object) { builder.mainThreadOnly(); }

void ObservableDictionary::setObject(const Value& value, std::string_view key) {
    willChangeValueForKey(key);
    entries_.set(key, value.orNil());
    didChangeValueForKey(key);
}

std::optional<Value> ObservableDictionary::valueForDynamicKey(std::string_view key) { return entries_.get(key); }

bool ObservableDictionary::setValueForDynamicKey(const Value& value, std::string_view key) {
    setObject(value, key);
    return true;
}

}  // namespace mixlo
