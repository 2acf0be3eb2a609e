// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The scratch buttons of the iDJ Pro and Flex (note 0x30, one per deck on
// the deck's channel): a press switches the wheel between scratching and
// pitch bend; with shift, or while seeking, it switches jog-seek mode, which
// blinks the button and ends after 5 s without the wheel.
class NumarkScratchButtons {
public:
    static constexpr double kJogSeekTimeout = 5.0;

    explicit NumarkScratchButtons(QOMidiPacketProcessor& processor) : processor_(processor) {}

    void setup();
    void teardown();
    // YES when the event was the button's; the wheel's events only re-arm the time-out.
    bool processEvent(const QOMidiEvent& event, std::int32_t type);

    void sendCurrentScratchButtonLEDForTurntable(std::int32_t deck);
    void setJogSeekMode(bool on, std::int32_t deck);

private:
    void armTimeout(std::int32_t deck);
    QOMidiOutputMapping& buttonLED(std::int32_t deck);

    QOMidiPacketProcessor& processor_;
    std::array<Ref<Timer>, 2> timeouts_;
    std::array<Ref<QOMidiOutputMapping>, 2> leds_;
    std::array<bool, 2> blinking_{};
};

// The iDJ Pro's and Flex's processors: the scratch buttons before the base
// rules. Each model is a registered class of its own below it.
class NumarkScratchButtonsProcessor : public QOMidiPacketProcessor {
public:
    void setup() override { buttons_.setup(); }
    void teardown() override { buttons_.teardown(); }
    bool processEvent(const QOMidiEvent& event) override {
        return buttons_.processEvent(event, messageTypeOf(event)) || QOMidiPacketProcessor::processEvent(event);
    }

private:
    NumarkScratchButtons buttons_{*this};
};

}  // namespace mixlo
