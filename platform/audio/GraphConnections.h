// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <vector>

#include "platform/audio/AudioUnit.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

struct GraphConnection {
    AudioUnit* source = nullptr;
    std::uint32_t sourceBus = 0;
};

// One immutable snapshot of a graph's connections. The graph builds a new one
// on its control thread for every change and publishes it; the render thread
// uses the newest one from the start of a slice to its end. A snapshot keeps
// its units alive, so a unit removed from the graph lives until no render can
// reach it.
class GraphConnections {
public:
    std::uint64_t generation = 0;
    int outputSlot = -1;                                                    // the unit the device pulls
    std::vector<Ref<AudioUnit>> units;                                      // by graph slot; null for a free slot
    std::vector<std::array<GraphConnection, AudioUnit::kMaxBuses>> inputs;  // by graph slot

    const GraphConnection* connection(int slot, std::uint32_t bus) const {
        if (slot < 0 || static_cast<std::size_t>(slot) >= inputs.size() || bus >= AudioUnit::kMaxBuses) return nullptr;
        const GraphConnection& c = inputs[static_cast<std::size_t>(slot)][bus];
        return c.source ? &c : nullptr;
    }

    // The snapshot of the slice the calling render thread is rendering, or null.
    static const GraphConnections* current();

    // Makes a snapshot current on this thread for a scope.
    class Use {
    public:
        explicit Use(const GraphConnections* connections);
        ~Use();
        Use(const Use&) = delete;
        Use& operator=(const Use&) = delete;

    private:
        const GraphConnections* previous_;
    };
};

}  // namespace mixlo
