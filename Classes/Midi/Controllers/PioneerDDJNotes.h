// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"

namespace mixlo {

class PioneerDDJSender;

// What a DDJ processor does with a note of a deck channel (0 to 3).
enum class PioneerDDJNote : std::uint8_t { Inherited, PadMode, Consumed, JogMode, AlternateDeck };

// Each model's actions for the notes 0x17, 0x3A, 0x3C, 0x3F, 0x69/0x6B/0x6D/0x6F, 0x70 and 0x72;
// the pad-mode notes 0x1B, 0x1E, 0x20 and 0x22 are pad modes on every model.
struct PioneerDDJNoteTable {
    PioneerDDJNote n17, n3A, n3C, n3F, padHigh, n70, n72;
};

// Every DDJ processor: its model's deck notes before the base rules. Each
// model is a registered class of its own below it.
class PioneerDDJProcessor : public QOMidiPacketProcessor {
public:
    bool processEvent(const QOMidiEvent& event) override;

protected:
    explicit PioneerDDJProcessor(const PioneerDDJNoteTable& table) : table_(table) {}
    PioneerDDJSender* ddjSender() const;

private:
    // YES when the event was a deck note the table takes.
    bool processDeckNote(const QOMidiEvent& event, std::int32_t type);

    PioneerDDJNoteTable table_;
};

}  // namespace mixlo
