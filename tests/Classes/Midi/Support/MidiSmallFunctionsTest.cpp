// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <limits>
#include <thread>
#include <vector>

#include "Classes/Midi/Support/HostTime.h"
#include "Classes/Midi/Support/MidiControlTypes.h"
#include "Classes/Midi/Support/QOMidiUtils.h"

namespace mixlo {
namespace {

TEST(MidiControlTypes, TagsFollowTheNamesExactly) {
    const std::pair<const char*, unsigned> tags[] = {
        {"button", 1},          {"button-blinking", 2}, {"control", 3}, {"rotary", 4},  {"rotary-64", 5},
        {"rotary-absolute", 6}, {"Rotary", 0},          {"", 0},        {"rotary ", 0},
    };
    for (const auto& [name, tag] : tags) EXPECT_EQ(MidiControlTypeTagForName(name), tag) << name;
    EXPECT_EQ(MidiControlTypeTagForName(std::string_view("button\0x", 8)), 0u);
    for (const char* rotary : {"rotary", "rotary-64", "rotary-absolute"}) EXPECT_TRUE(MidiControlTypeIsRotary(rotary));
    for (const char* plain : {"button", "button-blinking", "control", "Rotary", ""})
        EXPECT_FALSE(MidiControlTypeIsRotary(plain)) << plain;
}

TEST(MidiControlTypes, NoteOffMatchesAsNoteOn) {
    const std::pair<int, int> types[] = {{0, 1}, {1, 1}, {2, 2}, {3, 3}, {6, 6}, {7, 7}, {-1, -1}};
    for (const auto& [type, normalized] : types) EXPECT_EQ(MidiNormalizedMessageType(type), normalized) << type;
}

TEST(QOMidiUtils, NamesNotesWithTheirOctave) {
    const std::pair<int, const char*> notes[] = {{60, "C4"}, {61, "C#4"}, {0, "C-1"},    {11, "B-1"},
                                                 {12, "C0"}, {127, "G9"}, {255, "D#20"}, {69, "A4"}};
    for (const auto& [note, name] : notes) EXPECT_EQ(QOMidiUtils::nameOfNote(static_cast<std::uint8_t>(note)), name);
}

TEST(HostTime, ConvertsWithTheHostsAndWithAnExplicitTimeBase) {
    // The host's own time base: ticks are nanoseconds, exactly, however large.
    const std::uint64_t big = std::numeric_limits<std::uint64_t>::max() - 1;
    EXPECT_EQ(HostTicksPerSecond(), 1e9);
    for (std::uint64_t t : {std::uint64_t(0), std::uint64_t(1), std::uint64_t(1'000'000'000), big}) {
        EXPECT_EQ(HostTicksToNanoseconds(t), t);
        EXPECT_EQ(NanosecondsToHostTicks(t), t);
    }
    // A time base of 125/3: one second is 24 000 000 ticks.
    const HostTimeBase base{125, 3};
    EXPECT_DOUBLE_EQ(HostTicksPerSecond(base), 24e6);
    EXPECT_EQ(NanosecondsToHostTicks(1'000'000'000, base), 24'000'000u);
    EXPECT_EQ(HostTicksToNanoseconds(24'000'000, base), 1'000'000'000u);
    EXPECT_EQ(HostTicksToNanoseconds(1, base), 41u);  // 41.67 truncated
    EXPECT_EQ(NanosecondsToHostTicks(41, base), 0u);  // 0.98 truncated
    // Beyond 64 bits the result saturates; a broken time base does not divide by zero.
    EXPECT_EQ(HostTicksToNanoseconds(big, base), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(HostTicksToNanoseconds(5, {1, 0}), std::numeric_limits<std::uint64_t>::max());
    EXPECT_EQ(NanosecondsToHostTicks(big / 2, {3, 125}), std::numeric_limits<std::uint64_t>::max());
}

// The conversions keep no state, so first calls on several threads at once
// agree (under ThreadSanitizer, nothing races).
TEST(HostTime, FirstCallsOnManyThreadsAgree) {
    std::vector<std::thread> threads;
    std::vector<std::uint64_t> results(8);
    for (std::size_t i = 0; i < results.size(); ++i)
        threads.emplace_back([&, i] { results[i] = NanosecondsToHostTicks(HostTicksToNanoseconds(123456789)); });
    for (auto& t : threads) t.join();
    for (auto r : results) EXPECT_EQ(r, 123456789u);
    const std::uint64_t a = HostTimeNow(), b = HostTimeNow();
    EXPECT_LE(a, b);
}

}  // namespace
}  // namespace mixlo
