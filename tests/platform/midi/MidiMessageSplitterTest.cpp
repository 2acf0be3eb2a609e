// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <vector>

#include "platform/midi/AlsaSequencerInfo.h"
#include "platform/midi/MidiMessageSplitter.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct SplitCase {
    const char* what;
    Bytes input;
    std::vector<Bytes> messages;
    std::size_t leftOut;
};

TEST(MidiMessageSplitter, CutsPacketsIntoSelfContainedMessages) {
    const SplitCase cases[] = {
        {"two notes", {0x90, 0x3C, 0x7F, 0x80, 0x3C, 0x00}, {{0x90, 0x3C, 0x7F}, {0x80, 0x3C, 0x00}}, 0},
        {"running status written out", {0xB0, 0x07, 0x40, 0x08, 0x41}, {{0xB0, 0x07, 0x40}, {0xB0, 0x08, 0x41}}, 0},
        {"two-byte messages under running status", {0xC0, 0x05, 0x06}, {{0xC0, 0x05}, {0xC0, 0x06}}, 0},
        {"a real-time byte inside a message goes first", {0x90, 0xF8, 0x3C, 0x7F}, {{0xF8}, {0x90, 0x3C, 0x7F}}, 0},
        {"SysEx whole, real-time taken out",
         {0xF0, 0x7E, 0xFE, 0x06, 0xF7, 0xB0, 0x01, 0x02},
         {{0xFE}, {0xF0, 0x7E, 0x06, 0xF7}, {0xB0, 0x01, 0x02}},
         0},
        {"system common cancels running status", {0xB0, 0x01, 0x02, 0xF6, 0x03, 0x04}, {{0xB0, 0x01, 0x02}, {0xF6}}, 2},
        {"song position", {0xF2, 0x10, 0x20}, {{0xF2, 0x10, 0x20}}, 0},
        {"data without a status", {0x3C, 0x7F}, {}, 2},
        {"a message cut short by the next", {0x90, 0x3C, 0xB0, 0x07, 0x40}, {{0xB0, 0x07, 0x40}}, 2},
        {"a message cut short by the end", {0x90, 0x3C}, {}, 2},
        {"an unterminated SysEx", {0xF0, 0x01, 0x02, 0x90, 0x3C, 0x7F}, {{0x90, 0x3C, 0x7F}}, 3},
        {"a stray end of SysEx", {0xF7, 0x90, 0x3C, 0x7F}, {{0x90, 0x3C, 0x7F}}, 1},
        {"a 14-bit pair stays two messages",
         {0xB0, 0x07, 0x10, 0xB0, 0x27, 0x05},
         {{0xB0, 0x07, 0x10}, {0xB0, 0x27, 0x05}},
         0},
    };
    MidiMessageSplitter splitter;
    for (const auto& c : cases) {
        std::vector<Bytes> messages;
        const std::size_t leftOut = splitter.split(
            c.input, [&](std::span<const std::uint8_t> m) { messages.emplace_back(m.begin(), m.end()); });
        EXPECT_EQ(messages, c.messages) << c.what;
        EXPECT_EQ(leftOut, c.leftOut) << c.what;
    }
}

TEST(AlsaSequencerInfo, ReadsUsbIdsAndRtMidiPortAddresses) {
    EXPECT_EQ(AlsaSequencerInfo::parseUsbID("26ad:65a2"), 0x26AD65A2u);
    EXPECT_EQ(AlsaSequencerInfo::parseUsbID("0A12:0001"), 0x0A120001u);
    for (const char* bad : {"", "26ad65a2", "26ad:65a", "zzzz:0001", "-001:0001", "26ad:65a2\n"})
        EXPECT_EQ(AlsaSequencerInfo::parseUsbID(bad), 0u) << bad;

    EXPECT_EQ(AlsaSequencerInfo::addressOfRtMidiPortName("Midi Through:Midi Through Port-0 14:0"), (std::pair{14, 0}));
    EXPECT_EQ(AlsaSequencerInfo::addressOfRtMidiPortName("a:b:c 128:3"), (std::pair{128, 3}));
    for (const char* bad : {"", "no address", "x 14", "x 14:", "x :0", "x -1:0", "x 14:0a"})
        EXPECT_FALSE(AlsaSequencerInfo::addressOfRtMidiPortName(bad).has_value()) << bad;
}

}  // namespace
}  // namespace mixlo
