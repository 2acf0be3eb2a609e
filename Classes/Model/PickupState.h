// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// One node of a component's pickup state: "value" (the hardware control's
// position, 0 to 1) and "active" (soft takeover holds the control off) for
// the action key path that leads here; any other key is the next segment of
// a longer action key path and answers a child node, made on first use.
class PickupState : public Object {
    MIXLO_OBJECT(PickupState)
public:
    float value() const { return value_; }
    void setValue(float v) { setAndNotify(value_, v, "value"); }
    bool active() const { return active_; }
    void setActive(bool v) { setAndNotify(active_, v, "active"); }

    Ref<PickupState> child(std::string_view key);

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override;

private:
    float value_ = 0.0f;
    bool active_ = false;
    std::map<std::string, Ref<PickupState>, std::less<>> children_;
};

}  // namespace mixlo
