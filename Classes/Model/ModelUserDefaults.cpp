// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/ModelUserDefaults.h"

#include "platform/runtime/Observation.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ModelUserDefaults, ModelComponent) { builder.mainThreadOnly(); }

ModelUserDefaults::ModelUserDefaults() = default;

ModelUserDefaults::~ModelUserDefaults() {
    for (auto& [key, forwarder] : forwarders_) forwarder->invalidate();
}

Value ModelUserDefaults::userDefault(std::string_view key) const { return UserDefaults::standard().objectForKey(key); }

void ModelUserDefaults::setUserDefault(const Value& value, std::string_view key) {
    UserDefaults::standard().setObject(value.orNil(), key);
}

std::optional<Value> ModelUserDefaults::valueForDynamicKey(std::string_view key) { return userDefault(key); }

std::vector<std::string> ModelUserDefaults::keyPathsForValuesAffectingKey(std::string_view key) const {
    if (classInfo().property(key)) return ModelComponent::keyPathsForValuesAffectingKey(key);
    // Asked when the key gets its first observer: from then on the default's
    // changes are announced as changes of this key.
    if (forwarders_.find(key) == forwarders_.end()) {
        auto* self = const_cast<ModelUserDefaults*>(this);
        std::string name(key);
        forwarders_.emplace(name,
                            UserDefaults::standard().observe(name, ObservingPrior, [self, name](const Change& change) {
                                if (change.isPrior)
                                    self->willChangeValueForKey(name);
                                else
                                    self->didChangeValueForKey(name);
                            }));
    }
    return {};
}

}  // namespace mixlo
