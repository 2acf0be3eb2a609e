// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <span>
#include <vector>

namespace mixlo {

// Cuts outgoing bytes into single, self-contained MIDI messages, for back
// ends that carry one message per event (JACK's readers refuse an event
// holding two). Running status is written out in full; a real-time byte
// inside another message becomes a message of its own, sent first; bytes
// that belong to no message (data without a status, a message cut short, an
// unterminated SysEx) are left out and counted.
class MidiMessageSplitter {
public:
    using MessageBlock = std::function<void(std::span<const std::uint8_t> message)>;
    // Answers the number of bytes left out.
    std::size_t split(std::span<const std::uint8_t> bytes, const MessageBlock& message);

private:
    std::vector<std::uint8_t> message_;  // kept between calls for its storage only
};

}  // namespace mixlo
