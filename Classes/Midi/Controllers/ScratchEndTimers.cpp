// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/ScratchEndTimers.h"

#include "Classes/Midi/Controllers/ControllerEvents.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

namespace {

void setScratchingMode(QOMidiPacketProcessor& processor, std::int32_t deck, bool on) {
    const std::string keyPath = deckKeyPath(deck, "scratchingMode");
    processor.midiModel().setValueForKeyPath(processor.midiModelValueForEvent(buttonEvent(on), keyPath, nullptr),
                                             keyPath);
}

}  // namespace

void ScratchEndTimers::jogMoved(std::int32_t deck) {
    Ref<Timer>& timer = timers_[static_cast<std::size_t>(deck - 1) & 1];
    if (timer) {
        timer->setFireTime(RunLoop::main().clock().now() + kEndDelay);
        return;
    }
    setScratchingMode(processor_, deck, true);
    WeakRef<QOMidiPacketProcessor> weak(&processor_);
    timer = Timer::scheduledTimer(kEndDelay, false, [this, weak](Timer& t) {
        if (weak.lock()) ended(t);
    });
}

void ScratchEndTimers::cancel() {
    for (auto& timer : timers_) {
        if (timer) timer->invalidate();
        timer = nullptr;
    }
}

void ScratchEndTimers::ended(Timer& timer) {
    for (std::int32_t deck = 1; deck <= 2; ++deck) {
        Ref<Timer>& slot = timers_[static_cast<std::size_t>(deck - 1)];
        if (slot.get() != &timer) continue;
        slot = nullptr;
        setScratchingMode(processor_, deck, false);
    }
}

void setJogMessage(QOMidiPacketProcessor& processor, const QOMidiEvent& event, std::int32_t deck, const char* key,
                   bool signedValue) {
    const std::string keyPath = deckKeyPath(deck, key);
    const QOMidiEvent converted = signedValue ? signedJogEvent(event) : event;
    processor.midiModel().setValueForKeyPath(processor.midiModelValueForEvent(converted, keyPath, nullptr), keyPath);
}

}  // namespace mixlo
