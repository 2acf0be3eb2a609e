// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class VCI300Sender;

// The VCI300: old files' jog wheels, a scrolling mode switched by its
// button, and loading a deck with the button held.
class VCI300Processor : public QOMidiPacketProcessor {
    MIXLO_OBJECT(VCI300Processor)
public:
    void setup() override;
    bool processEvent(const QOMidiEvent& event) override;
    VCI300Sender* packetSender() const;

private:
    bool m_scrollingMode = false;
    bool m_scrollingButtonPressed = false;
};

}  // namespace mixlo
