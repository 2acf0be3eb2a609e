// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <functional>
#include <string>

#include "platform/runtime/Object.h"

namespace mixlo {

// Meters fed by a mapping file's outputs on the decks' left and right
// meters: K LEDs per deck for the mean of both sides, only the LEDs that
// change sent.
class DeckMeterLEDs {
public:
    // Sends LED i (0 = lowest) of a deck (index 0 or 1).
    using SendLED = std::function<void(std::size_t deckIndex, std::int32_t i, bool on)>;

    DeckMeterLEDs(std::int32_t count, SendLED send) : count_(count), send_(std::move(send)) {}

    // YES when the change was one of the four meters' (and was shown).
    bool modelValueChanged(const std::string& keyPath, const Change& change);
    void updateMeters(std::size_t deckIndex);

private:
    std::int32_t count_;
    SendLED send_;
    std::array<float, 2> left_{}, right_{};
    std::array<std::int32_t, 2> lastIndex_{};
};

}  // namespace mixlo
