// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerTempoRangeLEDs.h"

#include <cmath>
#include <string>

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

std::int32_t midiNoteForTempoRange(std::span<const PioneerTempoRange> table, float range) {
    for (const PioneerTempoRange& entry : table)
        if (std::fabs(entry.range - range) <= 0.01f) return entry.note;
    return 0;
}

void sendTempoRangeChange(QOMidiPacketSender& sender, std::span<const PioneerTempoRange> table, std::int32_t deckIndex,
                          const Value& oldMax, const Value& newMax) {
    // The first notification has no old value: 0, which is no range.
    const float before = oldMax.isNilOrNull() ? 0.0f : oldMax.floatValue();
    const float after = newMax.isNilOrNull() ? 0.0f : newMax.floatValue();
    if (before == after) return;
    if (const std::int32_t note = midiNoteForTempoRange(table, before - 1))
        sender.sendValue(0x00, 11, 1, note + deckIndex);
    if (const std::int32_t note = midiNoteForTempoRange(table, after - 1))
        sender.sendValue(0x7F, 11, 1, note + deckIndex);
}

Change tempoFeedbackChange(const std::string& keyPath, const Change& change) {
    static constexpr std::string_view kEnd = "effects.tempo.currentValue";
    const bool tempo = keyPath.size() >= kEnd.size() &&
                       keyPath.compare(keyPath.size() - kEnd.size(), kEnd.size(), kEnd) == 0;
    if (!tempo || !UserDefaults::standard().boolForKey(kMXInvertSpeedSliderScale)) return change;
    const auto mirrored = [](const Value& v) { return v.isNilOrNull() ? v : Value(2.0f - v.floatValue()); };
    Change copy = change;
    copy.oldValue = mirrored(change.oldValue);
    copy.newValue = mirrored(change.newValue);
    return copy;
}

}  // namespace mixlo
