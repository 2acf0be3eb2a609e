// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "Classes/Midi/Parser/QOMidiEvent.h"

namespace mixlo {

// Small rules the controller models share.

inline bool isNoteType(std::int32_t type) { return type == 0 || type == 1; }

// A made-up button event, for actions a model sets without a mapping.
inline QOMidiEvent buttonEvent(bool down) {
    QOMidiEvent e;
    e.status = down ? 0x90 : 0x80;
    e.value = down ? 127 : 0;
    return e;
}

// A relative jog value as two's complement of 7 bits: above 64 turns backwards.
inline QOMidiEvent signedJogEvent(const QOMidiEvent& event) {
    QOMidiEvent e = event;
    if (e.value > 64) e.value -= 128;
    return e;
}

// "turntable<n>.<key>".
inline std::string deckKeyPath(std::int32_t deck, const char* key) {
    return "turntable" + std::to_string(deck) + "." + key;
}

}  // namespace mixlo
