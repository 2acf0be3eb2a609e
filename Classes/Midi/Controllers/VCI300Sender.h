// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Controllers/DeckMeterLEDs.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The VCI300: the scrolling-mode LED and twelve-LED meters per deck.
class VCI300Sender : public QOMidiPacketSender {
    MIXLO_OBJECT(VCI300Sender)
public:
    void setScrollingMode(bool on) { sendMidiNote(0x2F, on); }

protected:
    void modelValueChanged(const std::string& keyPath, const Change& change) override;

private:
    DeckMeterLEDs meters_{
        12, [this](std::size_t deck, std::int32_t i, bool on) { sendMidiNote((deck == 0 ? 0x64 : 0x70) - i, on); }};
};

}  // namespace mixlo
