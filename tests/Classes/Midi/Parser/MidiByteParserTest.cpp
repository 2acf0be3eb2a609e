// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cmath>
#include <cstdint>
#include <limits>
#include <string>
#include <utility>
#include <vector>

#include "Classes/Midi/Parser/MidiByteParser.h"
#include "fuzz/MidiParserFuzzInput.h"
#include "tests/support/LogCapture.h"

using namespace mixlo;

namespace {

constexpr std::uint64_t kStart = 5'000'000'000;  // host nanoseconds of the first packet
constexpr std::uint64_t kMs = 1'000'000;

double fourteenBit(unsigned high, unsigned low, double max = 16383) { return (high << 7 | low) / (max / 127); }

// One packet at kStart + `at`, or (with `expireOnly`) the receive thread's
// timed wait ending at that time.
struct Step {
    std::uint64_t at;
    Data bytes;
    bool expireOnly = false;
};

struct Expected {
    std::uint8_t status;
    std::uint8_t data;
    double value;
    double time = 0;
    Data object = {};
};

struct Case {
    const char* name;
    std::vector<Step> steps;
    std::vector<Expected> events;
    Dictionary userInfo = {};
};

std::vector<QOMidiEvent> run(MidiByteParser& parser, const std::vector<Step>& steps) {
    std::vector<QOMidiEvent> events;
    for (const Step& step : steps) {
        if (step.expireOnly) {
            parser.expire(kStart + step.at, events);
        } else {
            parser.parse(step.bytes.data(), step.bytes.size(), kStart + step.at, kStart + step.at, events);
        }
    }
    return events;
}

void expectEvents(const std::vector<QOMidiEvent>& events, const std::vector<Expected>& expected,
                  const std::string& name) {
    ASSERT_EQ(events.size(), expected.size()) << name;
    for (std::size_t i = 0; i < events.size(); ++i) {
        SCOPED_TRACE(name + ", event " + std::to_string(i));
        EXPECT_EQ(events[i].status, expected[i].status);
        EXPECT_EQ(events[i].data, expected[i].data);
        EXPECT_NEAR(events[i].value, expected[i].value, 1e-9);
        EXPECT_NEAR(events[i].time, expected[i].time, 1e-9);
        EXPECT_FALSE(events[i].hidElement);
        if (expected[i].object.empty()) {
            EXPECT_TRUE(events[i].object.isNil());
        } else {
            EXPECT_EQ(events[i].object.dataValue(), expected[i].object);
        }
    }
}

}  // namespace

TEST(MidiByteParser, ByteTables) {
    const Data learnPair = {0xB0, 0x07, 0x40, 0xB0, 0x27, 0x10};
    const std::vector<Case> cases = {
        {"one controller", {{0, {0xB0, 0x07, 0x40}}}, {{0xB0, 7, 64}}},
        {"two controllers with status", {{0, {0xB0, 0x07, 0x40, 0xB0, 0x08, 0x41}}}, {{0xB0, 7, 64}, {0xB0, 8, 65}}},
        {"running status", {{0, {0xB0, 0x07, 0x40, 0x08, 0x41}}}, {{0xB0, 7, 64}, {0xB0, 8, 65}}},
        {"running status across two packets",
         {{0, {0x90, 0x3C, 0x7F}}, {kMs, {0x3C, 0x00}}},
         {{0x90, 60, 127}, {0x90, 60, 0, 0.001}}},
        {"a message split over two packets", {{0, {0xB0, 0x07}}, {2 * kMs, {0x40}}}, {{0xB0, 7, 64, 0.002}}},
        {"note off", {{0, {0x81, 0x3C, 0x40}}}, {{0x81, 60, 64}}},
        {"program change and channel pressure, running status",
         {{0, {0xC2, 0x05, 0x06, 0xD3, 0x40}}},
         {{0xC2, 0, 5}, {0xC2, 0, 6}, {0xD3, 0, 64}}},
        {"pitch bend centre", {{0, {0xE0, 0x00, 0x40}}}, {{0xE0, 0, 8192 / (16383.0 / 127)}}},
        {"pitch bend top", {{0, {0xE5, 0x7F, 0x7F}}}, {{0xE5, 0, 127}}},
        {"14-bit pair in one packet, then halves in later packets",
         {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {2 * kMs, {0xB0, 0x27, 0x00}}},
         {{0xB0, 7, fourteenBit(64, 16)}, {0xB0, 7, fourteenBit(65, 0), 0.002}}},
        {"low half under running status", {{0, {0xB0, 0x07, 0x40, 0x27, 0x10}}}, {{0xB0, 7, fourteenBit(64, 16)}}},
        {"low half under running status in a later packet",
         {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {2 * kMs, {0x27, 0x05}}},
         {{0xB0, 7, fourteenBit(64, 16)}, {0xB0, 7, fourteenBit(65, 5), 0.002}}},
        {"a low half of an unknown pair is a controller", {{0, {0xB0, 0x27, 0x10}}}, {{0xB0, 39, 16}}},
        {"a learnt low half with no high half waiting is a controller",
         {{0, learnPair}, {kMs, {0xB0, 0x27, 0x11}}},
         {{0xB0, 7, fourteenBit(64, 16)}, {0xB0, 39, 17, 0.001}}},
        {"pairs are learnt per channel",
         {{0, learnPair}, {kMs, {0xB1, 0x07, 0x41}}},
         {{0xB0, 7, fourteenBit(64, 16)}, {0xB1, 7, 65, 0.001}}},
        {"a low half beyond 127 is no pair",
         {{0, {0xB0, 0x64, 0x10, 0xB0, 0x04, 0x10}}},
         {{0xB0, 100, 16}, {0xB0, 4, 16}}},
        {"a newer high half sends the older one at once",
         {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {2 * kMs, {0xB0, 0x07, 0x42}}, {3 * kMs, {0xB0, 0x27, 0x01}}},
         {{0xB0, 7, fourteenBit(64, 16)}, {0xB0, 7, fourteenBit(65, 16), 0.001}, {0xB0, 7, fourteenBit(66, 1), 0.003}}},
        {"real-time bytes inside a message", {{0, {0x90, 0xF8, 0x3C, 0x7F}}}, {{0x90, 60, 127}}},
        {"real-time bytes inside the look-ahead",
         {{0, {0xB0, 0x07, 0x40, 0xF8, 0xB0, 0xFE, 0x27, 0xFF, 0x10}}},
         {{0xB0, 7, fourteenBit(64, 16)}}},
        {"SysEx in one packet",
         {{0, {0xF0, 0x00, 0x20, 0x7F, 0xF7}}},
         {{0xF0, 0, 0, 0, {0xF0, 0x00, 0x20, 0x7F, 0xF7}}}},
        {"SysEx over three packets with a clock byte inside",
         {{0, {0xF0, 0x00, 0x20}}, {kMs, {0x7F, 0xF8, 0x01}}, {2 * kMs, {0x02, 0xF7, 0xB0, 0x07, 0x40}}},
         {{0xF0, 0, 0, 0.002, {0xF0, 0x00, 0x20, 0x7F, 0x01, 0x02, 0xF7}}, {0xB0, 7, 64, 0.002}}},
        {"a status byte inside SysEx drops it", {{0, {0xF0, 0x01, 0x02, 0xB0, 0x07, 0x40, 0xF7}}}, {{0xB0, 7, 64}}},
        {"system common cancels running status",
         {{0, {0xB0, 0x07, 0x40, 0xF1, 0x10, 0x08, 0x41, 0xF2, 0x01, 0x02, 0xF7, 0x03, 0xF6, 0x05}}},
         {{0xB0, 7, 64}}},
        {"data bytes before any status", {{0, {0x07, 0x40, 0xB0, 0x07, 0x40}}}, {{0xB0, 7, 64}}},
        {"times from the first packet",
         {{0, {0x90, 0x3C, 0x7F}}, {1000 * kMs, {0x90, 0x3C, 0x00}}},
         {{0x90, 60, 127, 0}, {0x90, 60, 0, 1.0}}},
        {"offset 1 pairs neighbours",
         {{0, {0xB0, 0x07, 0x40, 0xB0, 0x08, 0x10}}},
         {{0xB0, 7, fourteenBit(64, 16)}},
         Dictionary{{"highResDataOffset", Value(1)}}},
        {"a full scale of 1023 clamps at 127",
         {{0, {0xB0, 0x07, 0x04, 0xB0, 0x27, 0x00, 0xB0, 0x07, 0x7F, 0xB0, 0x27, 0x7F}}},
         {{0xB0, 7, fourteenBit(4, 0, 1023)}, {0xB0, 7, 127}},
         Dictionary{{"highResMax", Value(1023)}}},
        {"pairs from the file wait without a look-ahead",
         {{0, {0xB2, 0x07, 0x41}}, {kMs, {0xB2, 0x27, 0x02}}},
         {{0xB2, 7, fourteenBit(65, 2), 0.001}},
         Dictionary{{"highResControls", Value(Array{Value(Array{}), Value(Array{}), Value(Array{Value(39)})})}}},
    };
    for (const Case& c : cases) {
        MidiByteParser parser;
        parser.configure(Value(c.userInfo));
        expectEvents(run(parser, c.steps), c.events, c.name);
    }
}

TEST(MidiByteParser, HighHalfWaitsTenMilliseconds) {
    const Data learnPair = {0xB0, 0x07, 0x40, 0xB0, 0x27, 0x10};
    struct TimeOut {
        const char* name;
        std::vector<Step> steps;
        std::vector<Expected> events;
    };
    const double held = fourteenBit(65, 16);  // the high half with the pair's last low half
    const Expected pair = {0xB0, 7, fourteenBit(64, 16)};
    const std::vector<TimeOut> cases = {
        {"9.9 ms: still waiting", {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {kMs + 9'900'000, {}, true}}, {pair}},
        {"10.1 ms: sent with the last low half",
         {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {kMs + 10'100'000, {}, true}},
         {pair, {0xB0, 7, held, 0.001}}},
        {"a low half at 9.9 ms still pairs",
         {{0, learnPair},
          {kMs, {0xB0, 0x07, 0x41}},
          {kMs + 9'900'000, {}, true},
          {kMs + 9'900'000, {0xB0, 0x27, 0x03}}},
         {pair, {0xB0, 7, fourteenBit(65, 3), 0.0109}}},
        {"a packet after the wait sends the high half first",
         {{0, learnPair}, {kMs, {0xB0, 0x07, 0x41}}, {kMs + 10'100'000, {0xB0, 0x27, 0x03}}},
         {pair, {0xB0, 7, held, 0.001}, {0xB0, 39, 3, 0.0111}}},
        {"an unlearnt high half goes out at once", {{0, {0xB0, 0x07, 0x41}}, {20 * kMs, {}, true}}, {{0xB0, 7, 65}}},
    };
    for (const TimeOut& c : cases) {
        MidiByteParser parser;
        std::vector<QOMidiEvent> events = run(parser, c.steps);
        expectEvents(events, c.events, c.name);
    }

    // A pair known from the file, whose low half was never seen: the high half goes out with 0.
    MidiByteParser parser;
    parser.addHighResControl(0, 39);
    std::vector<QOMidiEvent> events;
    const Data high = {0xB0, 0x07, 0x41};
    parser.parse(high.data(), high.size(), kStart, kStart, events);
    EXPECT_TRUE(events.empty());
    EXPECT_EQ(parser.nextDeadline(), kStart + MidiByteParser::kHighHalfWait);
    parser.expire(kStart + MidiByteParser::kHighHalfWait, events);
    expectEvents(events, {{0xB0, 7, fourteenBit(65, 0)}}, "file pair");
    EXPECT_FALSE(parser.nextDeadline());
}

TEST(MidiByteParser, SysexUpTo64KiBThenResync) {
    auto sysex = [](std::size_t total) {
        Data bytes(total, 0x11);
        bytes.front() = 0xF0;
        bytes.back() = 0xF7;
        return bytes;
    };
    for (std::size_t total : {MidiByteParser::kMaxSysexLength, MidiByteParser::kMaxSysexLength + 1}) {
        test::LogCapture log;
        MidiByteParser parser;
        std::vector<QOMidiEvent> events;
        const Data message = sysex(total);
        // In 1000-byte packets, then a controller.
        std::uint64_t at = kStart;
        for (std::size_t from = 0; from < message.size(); from += 1000, at += kMs) {
            parser.parse(message.data() + from, std::min<std::size_t>(1000, message.size() - from), at, at, events);
        }
        const Data after = {0x05, 0xF7, 0xB0, 0x07, 0x40};
        parser.parse(after.data(), after.size(), at, at, events);
        if (total == MidiByteParser::kMaxSysexLength) {
            ASSERT_EQ(events.size(), 2u);
            EXPECT_EQ(events[0].object.dataValue(), message);
            EXPECT_TRUE(log.lines.empty());
        } else {
            ASSERT_EQ(events.size(), 1u) << "the long message is dropped, nothing in its tail is read";
            EXPECT_EQ(parser.droppedSysexCount(), 1u);
            ASSERT_EQ(log.lines.size(), 1u);
            EXPECT_EQ(log.lines[0].rfind("Warning: ", 0), 0u);
        }
        EXPECT_EQ(events.back().status, 0xB0);
        EXPECT_EQ(events.back().value, 64);
    }
}

// A SysEx that never ends, from a controller gone wrong: dropped once it
// passes the bound, and the controller's next ordinary messages, sent in the
// same packet as the last of it and in the next one, arrive at once.
TEST(MidiByteParser, AnEndlessSysexIsDroppedAndTheNextMessagesArriveAtOnce) {
    test::LogCapture log;
    MidiByteParser parser;
    std::vector<QOMidiEvent> events;
    Data flood(1000, 0x11);
    flood.front() = 0xF0;
    std::uint64_t at = kStart;
    for (std::size_t sent = 0; sent < 3 * MidiByteParser::kMaxSysexLength; sent += flood.size(), at += kMs) {
        parser.parse(flood.data(), flood.size(), at, at, events);
        flood.front() = 0x11;
    }
    EXPECT_TRUE(events.empty());
    const Data tail = {0x11, 0x11, 0x90, 0x3C, 0x7F, 0x3C, 0x00};
    parser.parse(tail.data(), tail.size(), at, at, events);
    const Data next = {0xB0, 0x07, 0x40};
    parser.parse(next.data(), next.size(), at + kMs, at + kMs, events);
    ASSERT_EQ(events.size(), 3u);
    EXPECT_EQ(events[0].status, 0x90);
    EXPECT_EQ(events[1].status, 0x90);  // running status
    EXPECT_EQ(events[2].status, 0xB0);
    EXPECT_EQ(events[2].value, 64);
    EXPECT_EQ(parser.droppedSysexCount(), 1u);
    EXPECT_EQ(log.count("Warning: "), 1u);
}

TEST(MidiByteParser, RealTimeBytesAnywhereChangeNothing) {
    const Data stream = {0xB0, 0x07, 0x40, 0x27, 0x10, 0x08, 0x41, 0x90, 0x3C, 0x7F, 0xF0, 0x01,
                         0x02, 0xF7, 0xE0, 0x00, 0x40, 0xC0, 0x05, 0xB0, 0x07, 0x41, 0x27, 0x00};
    MidiByteParser plain;
    std::vector<QOMidiEvent> expected;
    plain.parse(stream.data(), stream.size(), kStart, kStart, expected);
    ASSERT_EQ(expected.size(), 7u);
    for (std::uint8_t realTime : {0xF8, 0xFA, 0xFE, 0xFF}) {
        for (std::size_t at = 0; at <= stream.size(); ++at) {
            Data bytes = stream;
            bytes.insert(bytes.begin() + static_cast<std::ptrdiff_t>(at), {realTime, realTime});
            MidiByteParser parser;
            std::vector<QOMidiEvent> events;
            parser.parse(bytes.data(), bytes.size(), kStart, kStart, events);
            std::vector<Expected> table;
            for (const QOMidiEvent& e : expected) {
                table.push_back({e.status, e.data, e.value, e.time, e.object.isNil() ? Data{} : e.object.dataValue()});
            }
            expectEvents(events, table, "real-time byte " + std::to_string(realTime) + " at " + std::to_string(at));
        }
    }
}

TEST(MidiByteParser, PacketStampZeroIsNow) {
    MidiByteParser parser;
    std::vector<QOMidiEvent> events;
    const Data note = {0x90, 0x3C, 0x7F};
    parser.parse(note.data(), note.size(), kStart, kStart, events);
    parser.parse(note.data(), note.size(), 0, kStart + 500 * kMs, events);
    ASSERT_EQ(events.size(), 2u);
    EXPECT_NEAR(events[1].time, 0.5, 1e-9);
}

TEST(MidiByteParser, SettingsFromTheFile) {
    const double nan = std::numeric_limits<double>::quiet_NaN();
    const double inf = std::numeric_limits<double>::infinity();
    struct Row {
        const char* key;
        Value value;
        double max;
        int offset;
        bool warns;
    };
    const std::vector<Row> rows = {
        {"highResMax", Value(), 16383, 32, false},          {"highResMax", Value(0), 16383, 32, false},
        {"highResMax", Value(1023), 1023, 32, false},       {"highResMax", Value(-5), 16383, 32, true},
        {"highResMax", Value(nan), 16383, 32, true},        {"highResMax", Value(inf), 16383, 32, true},
        {"highResMax", Value("16383"), 16383, 32, true},    {"highResDataOffset", Value(0), 16383, 32, false},
        {"highResDataOffset", Value(16), 16383, 16, false}, {"highResDataOffset", Value(-32), 16383, 32, true},
        {"highResDataOffset", Value(128), 16383, 32, true}, {"highResDataOffset", Value(1.5), 16383, 32, true},
        {"highResDataOffset", Value(nan), 16383, 32, true}, {"highResDataOffset", Value(true), 16383, 32, true},
    };
    for (const Row& row : rows) {
        SCOPED_TRACE(std::string(row.key) + " " + row.value.description());
        test::LogCapture log;
        MidiByteParser parser;
        Dictionary info;
        if (!row.value.isNil()) info.set(row.key, row.value);
        parser.configure(Value(info));
        EXPECT_EQ(parser.highResMax(), row.max);
        EXPECT_EQ(parser.highResDataOffset(), row.offset);
        EXPECT_EQ(log.lines.size(), row.warns ? 1u : 0u);
        for (const std::string& line : log.lines) EXPECT_EQ(line.rfind("Warning: ", 0), 0u) << line;
    }

    // Channel lists: 16 at most, numbers 0…127 only, anything else ignored.
    Array channels{Value(Array{Value(39)}), Value("not a list"),
                   Value(Array{Value(200), Value(-1), Value(40), Value(40.5), Value("41")})};
    for (int i = 0; i < 20; ++i) channels.push_back(Value(Array{Value(50)}));
    for (int i = 0; i < 1000; ++i) channels.push_back(Value(Array{Value(std::int64_t{1'000'000'000})}));
    MidiByteParser parser;
    parser.configure(Value(Dictionary{{"highResControls", Value(channels)}}));
    EXPECT_TRUE(parser.isHighResLowHalf(0, 39));
    EXPECT_FALSE(parser.isHighResLowHalf(1, 39));
    EXPECT_TRUE(parser.isHighResLowHalf(2, 40));
    for (int controller : {0, 41, 127}) EXPECT_FALSE(parser.isHighResLowHalf(2, controller));
    EXPECT_TRUE(parser.isHighResLowHalf(15, 50));  // lists 3…15 are the first 13 of the 20

    // A file's low half below the offset has no high half: it stays a plain controller.
    MidiByteParser low;
    low.addHighResControl(0, 5);
    std::vector<QOMidiEvent> events;
    const Data bytes = {0xB0, 0x05, 0x10};
    low.parse(bytes.data(), bytes.size(), kStart, kStart, events);
    expectEvents(events, {{0xB0, 5, 16}}, "low half below the offset");
}

// The fuzz target's checks on its starting inputs, so a broken invariant shows in the ordinary test run.
TEST(MidiByteParser, FuzzSeedsReplay) {
    test::LogCapture log;  // the bad-settings seed warns
    for (const auto& [name, bytes] : fuzz::midiParserSeeds()) {
        SCOPED_TRACE(name);
        fuzz::runMidiParserInput(bytes.data(), bytes.size());
    }
}
