// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

namespace mixlo {

class Effect;

// Conversions from a continuous action value (0…127, fractions allowed) to the
// values the DJ model stores. Nothing is clamped: inputs outside 0…127 give
// results outside the ranges named here.
struct MXMidiModelUtilities {
    static float valueToStandardInterval(float v);  // 0…1
    static float valueToCenterInterval(float v);    // -1…1, 0 across 62.5…64.5
    static float valueToInterval(float v, const Effect& forEffect);
    // The equaliser scale of deck 1's low band, bent by the registered
    // "EQintervalTransformer" when there is one, with its dead zone.
    static float valueToEQInterval(float v);
    static float valueToGainInterval(float v);   // -12…12
    static float valueToPitchInterval(float v);  // -12…12
    static float valueToPanInterval(float v);    // -1…1, no dead centre
    static float valueToSpeedSliderInterval(float v, std::int32_t forTurntableNumber);
    static float valueToRelativeSpeedSliderInterval(float v);  // -0.04…0.04
};

}  // namespace mixlo
