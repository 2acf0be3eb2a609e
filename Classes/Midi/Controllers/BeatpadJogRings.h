// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstddef>
#include <cstdint>
#include <functional>

namespace mixlo {

class QOMidiPacketSender;
class Turntable;

// The Beatpads' rings on decks 1 and 2: a red LED (loading animation,
// rotation or place in the track), the loop LED and four colour LEDs. Only
// LEDs whose value changed are sent, as note-ons on the deck's channel.
class BeatpadJogRings {
public:
    enum class Red { Off, Rotation, Position };
    struct LEDs {
        std::uint8_t red, blue, rgb1, rgb2, rgb3, rgb4;
    };
    using Colours = std::function<void(LEDs&)>;

    // Sent at the first update: everything but the last colour, which starts dark.
    void reset();
    // Works out deck index i's ring (a loaded song's LEDs take `red` and
    // `colours`) and sends what changed through `sender`.
    void update(QOMidiPacketSender& sender, Turntable& deck, std::size_t i, Red red, const Colours& colours);

private:
    std::array<float, 2> m_loadingAnimationProgress{};
    std::array<LEDs, 2> m_jogLEDsLastValues{};
};

}  // namespace mixlo
