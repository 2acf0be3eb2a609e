// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

class Turntable;
class UserDefaults;

// When automix hands over from the deck playing out: at the user's end point,
// else a set time before the song's end, or after the longest play time the
// user allows. Reads the automix settings from the user defaults each time.
struct AutomixReadyRule {
    static bool isTurntableReadyForTransition(Turntable& deck, Turntable& otherDeck, UserDefaults& defaults);
};

}  // namespace mixlo
