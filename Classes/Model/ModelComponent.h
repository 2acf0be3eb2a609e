// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/PickupState.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Base of the model's components. Unknown keys log a warning naming the key
// and the class and never throw; every component carries the soft-takeover
// state of hardware controls under "pickupState.<action key path>.value|active".
class ModelComponent : public Object {
    MIXLO_OBJECT(ModelComponent)
public:
    ModelComponent();
    Ref<PickupState> pickupState() const { return pickupState_; }

protected:
    Value valueForUndefinedKey(std::string_view key) override;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    Ref<PickupState> pickupState_;
};

// The two warnings, for model classes that do not derive from ModelComponent.
void logUndefinedKeyRead(std::string_view key, const Object& object);
void logUndefinedKeyWrite(std::string_view key, const Object& object);

}  // namespace mixlo
