// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <cstdint>
#include <vector>

#include "Classes/MXAudioUnits/MXAbstractProcessingUnit.h"
#include "platform/audio/AudioUnit.h"

namespace mixlo {

// The units one deck renders through, in order: its file player first, then
// the varispeed unit (which holds key lock), then whatever joins after it
// (the effect container). Each unit pulls the one before it; the deck
// mixer's input pulls the last one through the chain's render callback.
//
// The chain's last unit keeps the deck's real-time delegate (what effects ask
// when they are switched on); a unit that joins takes it over.
//
// Threads: built and extended on the main thread; render on the render
// thread, which finds the last unit through one atomic pointer. A unit
// joins whole (its input set first), and no unit ever leaves, so the render
// side never sees a unit released.
class DeckChain {
public:
    // source is the deck's player; nil makes a silent chain.
    explicit DeckChain(const Ref<MXAbstractProcessingUnit>& source);
    DeckChain(const DeckChain&) = delete;
    DeckChain& operator=(const DeckChain&) = delete;

    // Appends a unit after the last one: it pulls that unit, and the deck
    // renders through it from the next slice on.
    void append(const Ref<MXAbstractProcessingUnit>& unit);
    const std::vector<Ref<MXAbstractProcessingUnit>>& units() const { return units_; }
    MXAbstractProcessingUnit* lastUnit() const { return last_.load(std::memory_order_acquire); }

    void setRealTimeDelegate(const Ref<Object>& delegate);

    // The render callback of the deck mixer's input bus, with this chain as its context.
    RenderCallbackSlot renderCallback() { return {&DeckChain::render, this}; }

    // Render thread: pulls the last unit (silence when the chain is empty).
    static AudioStatus render(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp,
                              std::uint32_t bus, std::uint32_t frames, AudioBufferList* data);

private:
    std::vector<Ref<MXAbstractProcessingUnit>> units_;
    std::atomic<MXAbstractProcessingUnit*> last_{nullptr};
    Ref<Object> realTimeDelegate_;
};

}  // namespace mixlo
