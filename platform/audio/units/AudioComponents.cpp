// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/audio/units/AudioComponents.h"

#include "platform/audio/units/ReverbUnit.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
bool matches(const std::string& asked, const std::string& offered) { return asked.empty() || asked == offered; }
}  // namespace

AudioComponents& AudioComponents::shared() {
    return SharedInstance<AudioComponents>::get([] {
        std::unique_ptr<AudioComponents> c(new AudioComponents());
        c->add({ReverbUnit::kindDescription(), [] { return Ref<AudioUnit>(make<ReverbUnit>()); }});
        return c;
    });
}

const AudioComponents::Component* AudioComponents::findFirst(const AudioUnitDescription& description) const {
    for (const Component& c : components_)
        if (matches(description.type, c.description.type) && matches(description.subtype, c.description.subtype) &&
            matches(description.manufacturer, c.description.manufacturer))
            return &c;
    return nullptr;
}

Ref<AudioUnit> AudioComponents::instantiate(const AudioUnitDescription& description) const {
    const Component* component = findFirst(description);
    return component && component->make ? component->make() : nullptr;
}

}  // namespace mixlo
