// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

// The LED protocol of the Denon controllers: a control-change output names
// the LED in its value byte and the command ("on", "off") in its data byte.
// Turning an LED off lights its dimmed twin when it has one.
class DenonPacketSender : public QOMidiPacketSender {
    MIXLO_OBJECT(DenonPacketSender)
public:
    // The command bytes and dimmed twin for LED `data`; `channel` comes in
    // holding the output's channel and may be changed. Here: 0x4A, 0x4B, no change.
    virtual void onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                         std::int32_t& channel);
    // The LED number of an LED's dimmed twin, 0 for none.
    virtual std::int32_t dimmedDataForData(std::int32_t data) const;

    void sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType, std::int32_t data) override;

protected:
    // The twins of the models that have them.
    static std::int32_t dimmedTwinOf(std::int32_t data);
};

}  // namespace mixlo
