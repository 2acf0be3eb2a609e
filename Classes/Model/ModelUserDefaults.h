// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <string>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

class Observation;

// The model's read-only view of the standard user defaults: "userDefaults.<key>"
// reads and observes any default. Key paths come from outside (mapping files,
// interface attributes), so writing through a key path is refused with the
// undefined-key warning; the binding layer writes with setUserDefault.
class ModelUserDefaults : public ModelComponent {
    MIXLO_OBJECT(ModelUserDefaults)
public:
    ModelUserDefaults();
    ~ModelUserDefaults() override;

    Value userDefault(std::string_view key) const;
    void setUserDefault(const Value& value, std::string_view key);  // nil removes

    // Observing a key here starts forwarding that default's changes.
    std::vector<std::string> keyPathsForValuesAffectingKey(std::string_view key) const override;

protected:
    std::optional<Value> valueForDynamicKey(std::string_view key) override;

private:
    mutable std::map<std::string, Ref<Observation>, std::less<>> forwarders_;
};

}  // namespace mixlo
