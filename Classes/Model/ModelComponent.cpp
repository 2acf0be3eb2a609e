// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelComponent.h"

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ModelComponent, Object) {
    builder.mainThreadOnly();
    builder.property("pickupState", &ModelComponent::pickupState);
}

ModelComponent::ModelComponent() : pickupState_(make<PickupState>()) {}

void logUndefinedKeyRead(std::string_view key, const Object& object) {
    log("Warning: accessing undefined key \"%@\" in %@", std::string(key), object.className());
}

void logUndefinedKeyWrite(std::string_view key, const Object& object) {
    log("Warning: setting undefined key \"%@\" in %@", std::string(key), object.className());
}

Value ModelComponent::valueForUndefinedKey(std::string_view key) {
    logUndefinedKeyRead(key, *this);
    return Value();
}

void ModelComponent::setValueForUndefinedKey(const Value&, std::string_view key) { logUndefinedKeyWrite(key, *this); }

}  // namespace mixlo
