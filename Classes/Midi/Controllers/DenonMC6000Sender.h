// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include "Classes/Midi/Controllers/DenonPacketSender.h"

namespace mixlo {

class Turntable;

// The MC6000: dimmed twins, the channel-16 LEDs on channel 1, and a level
// meter per deck that sends only the LEDs that change.
class DenonMC6000Sender : public DenonPacketSender {
    MIXLO_OBJECT(DenonMC6000Sender)
public:
    Dictionary userDefaultOverrides() const override;
    void onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                 std::int32_t& channel) override;
    std::int32_t dimmedDataForData(std::int32_t data) const override;
    void setup() override;
    void startObserving() override;
    void stopObserving() override;

    // The LEDs of one deck meter.
    virtual std::int32_t meterNumLevels() const;
    // The lowest meter LED of deck `number` (1 to 4); `channel` receives the meter's channel.
    virtual std::int32_t meterBaseMidiDataForTurntableNr(std::int32_t number, std::int32_t& channel) const;
    // Raw, so a meter switches off even while the device is disabled.
    void sendMeterOn(bool on, std::int32_t data, std::int32_t channel);

private:
    void meterChanged(std::int32_t number, double oldValue, double newValue);

    std::map<std::int32_t, Ref<Observation>> meterObservations_;  // by deck number
};

}  // namespace mixlo
