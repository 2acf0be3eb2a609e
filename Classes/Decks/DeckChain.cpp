// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Decks/DeckChain.h"

#include "Classes/MXAudioUnits/MXAudioBufferUtilities.h"

namespace mixlo {

DeckChain::DeckChain(const Ref<MXAbstractProcessingUnit>& source) {
    if (source) append(source);
}

void DeckChain::append(const Ref<MXAbstractProcessingUnit>& unit) {
    if (!unit) return;
    MXAbstractProcessingUnit* last = lastUnit();
    if (last) {
        unit->setInputProcessor(Ref<MXAbstractProcessingUnit>(last));
        last->setDelegate(nullptr);
    }
    unit->setDelegate(realTimeDelegate_);
    units_.push_back(unit);
    last_.store(unit.get(), std::memory_order_release);
}

void DeckChain::setRealTimeDelegate(const Ref<Object>& delegate) {
    realTimeDelegate_ = delegate;
    if (MXAbstractProcessingUnit* last = lastUnit()) last->setDelegate(delegate);
}

AudioStatus DeckChain::render(void* context, std::uint32_t* actionFlags, const AudioTimeStamp* timeStamp, std::uint32_t,
                              std::uint32_t frames, AudioBufferList* data) {
    MXAbstractProcessingUnit* last = static_cast<DeckChain*>(context)->lastUnit();
    if (!last) {
        MXAudioBufferUtilities::bzeroBuffer(data);
        if (actionFlags) *actionFlags |= kRenderActionOutputIsSilence;
        return kAudioNoErr;
    }
    std::uint32_t renderFlags = 0;
    return last->processBuffer(data, frames, actionFlags, timeStamp, &renderFlags);
}

}  // namespace mixlo
