// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <span>
#include <string>

#include "platform/runtime/Object.h"
#include "platform/runtime/Value.h"

namespace mixlo {

class QOMidiPacketSender;

// The Ergo's and Wego's tempo-range LEDs (channel 12): a deck's range is its
// tempo maximum less 1; the LED of the table entry within 0.01 of it is lit
// (its note plus the deck index), the previous one switched off.
struct PioneerTempoRange {
    float range;
    std::int32_t note;
};

// The note of `range` in `table`, 0 for none.
std::int32_t midiNoteForTempoRange(std::span<const PioneerTempoRange> table, float range);
void sendTempoRangeChange(QOMidiPacketSender& sender, std::span<const PioneerTempoRange> table, std::int32_t deckIndex,
                          const Value& oldMax, const Value& newMax);

// The Wego models' tempo fader feedback: mirrored (2 - value) while the
// speed slider's scale is inverted; every other change as it is.
Change tempoFeedbackChange(const std::string& keyPath, const Change& change);

}  // namespace mixlo
