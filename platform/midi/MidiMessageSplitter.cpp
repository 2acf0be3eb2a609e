// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/midi/MidiMessageSplitter.h"

namespace mixlo {

namespace {
bool isRealTime(std::uint8_t byte) { return byte >= 0xF8; }
bool isStatus(std::uint8_t byte) { return byte >= 0x80; }

// The length of a message that starts with `status`, status included; 0 for SysEx (ends at F7).
std::size_t messageLength(std::uint8_t status) {
    if (status < 0xF0) {
        const std::uint8_t kind = status & 0xF0;
        return kind == 0xC0 || kind == 0xD0 ? 2 : 3;
    }
    switch (status) {
    case 0xF0:
        return 0;
    case 0xF1:
    case 0xF3:
        return 2;
    case 0xF2:
        return 3;
    default:  // F4, F5 (undefined), F6 (tune request), a stray F7
        return 1;
    }
}
}  // namespace

std::size_t MidiMessageSplitter::split(std::span<const std::uint8_t> bytes, const MessageBlock& message) {
    std::size_t leftOut = 0;
    std::uint8_t running = 0;
    std::size_t i = 0;
    while (i < bytes.size()) {
        const std::uint8_t byte = bytes[i];
        if (isRealTime(byte)) {
            message(bytes.subspan(i, 1));
            ++i;
            continue;
        }
        std::uint8_t status = byte;
        if (!isStatus(byte)) {
            if (running == 0) {
                ++leftOut;
                ++i;
                continue;
            }
            status = running;  // running status: the data bytes follow at once
        } else {
            ++i;
        }
        if (status == 0xF7) {  // an end of SysEx without its start
            running = 0;
            ++leftOut;
            continue;
        }
        running = status < 0xF0 ? status : 0;
        const std::size_t length = messageLength(status);
        message_.assign(1, status);
        bool complete = length == 1;
        while (!complete && i < bytes.size()) {
            const std::uint8_t next = bytes[i];
            if (isRealTime(next)) {
                message(bytes.subspan(i, 1));
                ++i;
                continue;
            }
            if (status == 0xF0 && next == 0xF7) {
                message_.push_back(next);
                ++i;
                complete = true;
                break;
            }
            if (isStatus(next)) break;  // cut short; the next message starts here
            message_.push_back(next);
            ++i;
            complete = length != 0 && message_.size() == length;
        }
        if (complete) {
            message(message_);
        } else {
            leftOut += message_.size() - (isStatus(byte) ? 0 : 1);
            running = 0;
        }
    }
    return leftOut;
}

}  // namespace mixlo
