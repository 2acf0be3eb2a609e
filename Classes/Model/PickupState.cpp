// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/PickupState.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PickupState, Object) {
    builder.mainThreadOnly();
    builder.property("value", &PickupState::value, &PickupState::setValue);
    builder.property("active", &PickupState::active, &PickupState::setActive);
}

Ref<PickupState> PickupState::child(std::string_view key) {
    auto it = children_.find(key);
    if (it == children_.end()) it = children_.emplace(std::string(key), make<PickupState>()).first;
    return it->second;
}

std::optional<Value> PickupState::valueForDynamicKey(std::string_view key) {
    if (key.empty()) return std::nullopt;
    return Value(child(key));
}

}  // namespace mixlo
