// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/DeckMeterLEDs.h"
#include "Classes/Midi/Controllers/IdentityRequestOnceAudioIsUp.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The SNC02: its identity request once the audio is up (unless decks reset
// themselves), a keep-alive every 0.25 s, five-LED meters per deck and the
// jog-cancel LED.
class SNC02Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(SNC02Sender)
public:
    static constexpr double kKeepaliveInterval = 0.25;

    void setup() override;
    void teardown() override { identity_.cancel(); }
    void startObserving() override;
    void stopObserving() override;
    void setJogLEDEnabled(bool enabled);
    void onKeepaliveTimer();

protected:
    void modelValueChanged(const std::string& keyPath, const Change& change) override;

private:
    Ref<Timer> m_keepaliveTimer;
    DeckMeterLEDs meters_{5, [this](std::size_t deck, std::int32_t i, bool on) {
                              sendOn(on, static_cast<std::int32_t>(deck), 1, 0x29 + i);
                          }};
    IdentityRequestOnceAudioIsUp identity_;
};

}  // namespace mixlo
