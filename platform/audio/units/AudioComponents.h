// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/audio/AudioUnit.h"

namespace mixlo {

// The platform's own effect units, found by description: the first
// component whose type, subtype and maker match; an empty field in the
// description asked for matches any. The shared directory holds the units
// this layer ships (the reverb); a test may replace it and put it back.
//
// Threads: main thread.
class AudioComponents {
public:
    struct Component {
        AudioUnitDescription description;
        std::function<Ref<AudioUnit>()> make;
    };

    static AudioComponents& shared();

    void add(Component component) { components_.push_back(std::move(component)); }
    // The first matching component, or null.
    const Component* findFirst(const AudioUnitDescription& description) const;
    // A new instance of the first matching component, or null when none
    // matches or it cannot be made.
    Ref<AudioUnit> instantiate(const AudioUnitDescription& description) const;

private:
    std::vector<Component> components_;
};

}  // namespace mixlo
