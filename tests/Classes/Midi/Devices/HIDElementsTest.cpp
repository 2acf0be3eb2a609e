// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <optional>
#include <vector>

#include "Classes/Midi/Devices/QOMidiHIDDefinition.h"
#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDReportDescriptor.h"
#include "tests/support/LogCapture.h"

namespace mixlo {
namespace {

using Bytes = std::vector<std::uint8_t>;

struct InputCase {
    const char* what;
    std::uint64_t byteIndex;
    std::uint8_t bitIndex;
    std::uint64_t numBits;
    std::int64_t byteOrder, minValue, maxValue;
    Bytes report;
    std::optional<double> midi;  // none: nothing reported
};

TEST(HIDInputElement, ReadsItsBitsAsAValueOnTheMidiScale) {
    const InputCase cases[] = {
        {"one bit at byte 3, bit 5", 3, 5, 1, 2, 0, 0, {1, 0, 0, 0x20}, 127.0},
        {"one bit clear", 3, 5, 1, 2, 0, 0, {1, 0, 0, 0xDF}, std::nullopt},  // unchanged from 0
        {"8 bits at the top", 1, 0, 8, 2, 0, 0, {1, 255}, 127.0},
        {"8 bits in the middle", 1, 0, 8, 2, 0, 0, {1, 128}, 128.0 * 127 / 255},
        {"16 bits, first byte least significant", 1, 0, 16, 2, 0, 0, {1, 0x34, 0x12}, 0x1234 * 127.0 / 65535},
        {"16 bits, first byte most significant", 1, 0, 16, 1, 0, 0, {1, 0x34, 0x12}, 0x3412 * 127.0 / 65535},
        {"signed 8 bits at the bottom", 1, 0, 8, 2, -128, 127, {1, 0x80}, 0.0},
        {"signed 8 bits at the top", 1, 0, 8, 2, -128, 127, {1, 0x7F}, 127.0},
        {"bits 2 to 5 of one byte", 1, 2, 4, 2, 0, 0, {1, 0b0010'1100}, 11 * 127.0 / 15},
        // Mended: an empty range, a short report, an unaligned span, a 24-bit swap, too wide.
        {"an empty range reads 0", 1, 0, 8, 2, 5, 5, {1, 9}, 0.0},
        {"a report shorter than the element", 3, 0, 16, 2, 0, 0, {1, 0, 0, 0xFF}, std::nullopt},
        {"an element past any report",
         std::numeric_limits<std::uint64_t>::max() - 1,
         0,
         16,
         2,
         0,
         0,
         {1, 2, 3},
         std::nullopt},
        {"12 bits from bit 4, little-endian", 1, 4, 12, 2, 0, 0, {1, 0xC0, 0xAB}, 0xABC * 127.0 / 4095},
        {"24 bits swap their own three bytes", 1, 0, 24, 2, 0, 0, {1, 0x01, 0x02, 0x03}, 0x030201 * 127.0 / 16777215},
        {"32 bits swap all four", 1, 0, 32, 2, 0, 0, {1, 0x01, 0, 0, 0}, 127.0 / 4294967295.0},
        {"wider than 32 bits reads 0", 1, 0, 40, 2, 0, 0, {1, 0xFF, 0xFF, 0xFF, 0xFF, 0xFF}, 0.0},
    };
    for (const InputCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto element = make<QOMidiHIDInputElement>("k", "K", c.byteIndex, c.numBits);
        element->setBitIndex(c.bitIndex);
        element->setByteOrder(c.byteOrder);
        element->setMinValue(c.minValue);
        element->setMaxValue(c.maxValue);
        const std::optional<double> midi = element->midiValueForHidReport(c.report);
        ASSERT_EQ(midi.has_value(), c.midi.has_value());
        if (c.midi) {
            EXPECT_DOUBLE_EQ(*midi, *c.midi);
        }
    }
}

TEST(HIDInputElement, ReportsOnlyChangesAndOnlyWhileItsEnablerReadsNonZero) {
    auto button = QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex("play", "Play", 3, 5);
    EXPECT_EQ(button->midiValueForHidReport(Bytes{1, 0, 0, 0x20}), 127.0);
    EXPECT_EQ(button->midiValueForHidReport(Bytes{1, 0, 0, 0x20}), std::nullopt) << "unchanged";
    EXPECT_EQ(button->midiValueForHidReport(Bytes{1, 0, 0, 0x00}), 0.0);
    EXPECT_EQ(button->midiValueForHidReport(Bytes{1, 0, 0}), std::nullopt) << "short";
    EXPECT_EQ(button->lastHidValue(), 0u);

    auto shift = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("shift", "Shift", 1, 1);
    auto knob = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("knob", "Knob", 2, 1);
    knob->setEnablerElement(shift);
    EXPECT_TRUE(shift->ignoreForMidiLearn());
    EXPECT_EQ(knob->midiValueForHidReport(Bytes{1, 0, 255}), std::nullopt) << "enabler at 0";
    EXPECT_EQ(knob->midiValueForHidReport(Bytes{1, 1, 255}), 127.0);
    knob->setMidiValueConversionBlock([](std::uint32_t raw) { return raw / 2.0; });
    EXPECT_EQ(knob->midiValueForHidReport(Bytes{1, 1, 100}), 50.0);
    EXPECT_EQ(knob->lastMidiValue(), 50.0);
}

struct OutputCase {
    const char* what;
    std::uint64_t numBits;
    std::int64_t byteOrder, maxValue;
    double midi;
    Bytes bytes;  // the element's bytes from byte 1 of a 6-byte report
};

TEST(HIDOutputElement, WritesAMidiValueIntoItsReportsBuffer) {
    const OutputCase cases[] = {
        {"8 bits, 127 of 0..127", 8, 2, 127, 127, {127, 0}},
        {"8 bits, 64 of 0..127", 8, 2, 127, 64, {64, 0}},
        {"16 bits, most significant first", 16, 2, 0, 258.0 / 512, {0x01, 0x02}},
        {"16 bits, least significant first", 16, 1, 0, 258.0 / 512, {0x02, 0x01}},
        {"24 bits swap only their own bytes", 24, 2, 0, 0x010203 * 128.0 / 16777216, {0x01, 0x02, 0x03, 0}},
        {"wider than 32 bits writes 0", 40, 2, 0, 64, {0, 0, 0, 0, 0}},
        {"not a number writes the minimum", 8, 2, 127, std::numeric_limits<double>::quiet_NaN(), {0, 0}},
        {"far out of range is clamped, not undefined", 8, 2, 127, 1e30, {0xFF, 0}},
    };
    for (const OutputCase& c : cases) {
        SCOPED_TRACE(c.what);
        auto element = make<QOMidiHIDOutputElement>("led", "LED", 1, c.numBits);
        element->setByteOrder(c.byteOrder);
        element->setMaxValue(c.maxValue);
        auto report = QOMidiHIDReportDescriptor::reportDescriptorWithID(9, 6, {element});
        ASSERT_TRUE(report);
        report->data();
        element->setMidiValue(c.midi);
        EXPECT_EQ(Bytes(report->data().begin() + 1, report->data().begin() + 1 + static_cast<long>(c.bytes.size())),
                  c.bytes);
        EXPECT_EQ(report->data()[0], 9);
    }
}

TEST(HIDOutputElement, RawValuesGoLeastSignificantFirstAndDataOnlyIntoAlignedElements) {
    auto word = QOMidiHIDOutputElement::elementWithKeyNameByteIndexNumBytes("word", "Word", 1, 2);
    auto block = QOMidiHIDOutputElement::elementWithKeyNameByteIndexNumBytes("block", "Block", 3, 4);
    auto bit = QOMidiHIDOutputElement::elementWithKeyNameByteIndexBitIndex("bit", "Bit", 7, 3);
    auto report = QOMidiHIDReportDescriptor::reportDescriptorWithID(2, 8, {word, block, bit});
    ASSERT_TRUE(report);
    word->setHidValue(0x0102);
    EXPECT_EQ(report->data(), (Bytes{2, 0, 0, 0, 0, 0, 0, 0})) << "no buffer before its first use";
    word->setHidValue(0x0102);
    block->setData(Bytes{0xAA, 0xBB, 0xCC, 0xDD});
    block->setData(Bytes{0x11, 0x22});
    bit->setHidValue(1);
    EXPECT_EQ(report->data(), (Bytes{2, 0x02, 0x01, 0x11, 0x22, 0, 0, 0x08}));
    test::LogCapture log;
    bit->setData(Bytes{0xFF});
    EXPECT_EQ(log.lines, std::vector<std::string>{"Error: cannot set unaligned HID element data for "
                                                  "QOMidiHIDOutputElement(bit: Bit)"});
    EXPECT_EQ(report->data()[7], 0x08);
}

TEST(HIDReportDescriptor, MakesItsBufferWithTheIdAndTheLeadingOutputDefaults) {
    auto led = QOMidiHIDOutputElement::elementWithKeyNameByteIndexNumBytes("led", "LED", 2, 1);
    led->setDefaultHidValue(1);
    auto after = QOMidiHIDOutputElement::elementWithKeyNameByteIndexNumBytes("after", "After", 3, 1);
    after->setDefaultHidValue(7);
    auto input = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("in", "In", 1, 1);
    auto report = QOMidiHIDReportDescriptor::reportDescriptorWithID(5, 4, {led, input, after});
    ASSERT_TRUE(report);
    EXPECT_EQ(report->data(), (Bytes{5, 0, 1, 0})) << "defaults stop at the first input element";
    EXPECT_EQ(report->elementForKey("in"), Ref<QOMidiHIDElement>(input));
    EXPECT_FALSE(report->elementForKey("none"));
    EXPECT_EQ(report->elementsForKeys({"after", "led"}),
              (std::vector<Ref<QOMidiHIDElement>>{Ref<QOMidiHIDElement>(led), Ref<QOMidiHIDElement>(after)}));
    EXPECT_EQ(led->reportDescriptor(), report.get());
    report->setElements({after});
    EXPECT_EQ(led->reportDescriptor(), nullptr);
}

TEST(HIDReportDescriptor, AHugeReportOrAnElementPastItsEndIsAnError) {
    struct Case {
        const char* what;
        std::uint64_t size;
        std::uint64_t byteIndex, numBits;
        std::int64_t code;  // 0: accepted
    };
    const std::uint64_t huge = std::numeric_limits<std::uint64_t>::max();
    const Case cases[] = {
        {"fits", 4, 3, 8, 0},
        {"the largest report", QOMidiHIDReportDescriptor::kMaxReportSize, 1, 8, 0},
        {"one byte larger", QOMidiHIDReportDescriptor::kMaxReportSize + 1, 1, 8, 1},
        {"larger than memory", huge, 1, 8, 1},
        {"one byte past the end", 4, 3, 16, 2},
        {"a byte index at the end of 64 bits", 4, huge, 8, 2},
        {"a width at the end of 64 bits", 4, 1, huge, 2},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        Ref<Error> error;
        auto element = make<QOMidiHIDInputElement>("e", "E", c.byteIndex, c.numBits);
        auto report = QOMidiHIDReportDescriptor::reportDescriptorWithID(1, c.size, {element}, &error);
        if (c.code == 0) {
            EXPECT_TRUE(report);
            continue;
        }
        EXPECT_FALSE(report);
        ASSERT_TRUE(error);
        EXPECT_EQ(error->domain(), QOMidiHIDReportDescriptor::kErrorDomain);
        EXPECT_EQ(error->code(), c.code);
    }
}

TEST(HIDElement, ControlTypesBoundsAndOverlaps) {
    auto bit = QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex("b", "B", 1, 9);
    EXPECT_EQ(bit->bitIndex(), 1) << "modulo 8";
    EXPECT_EQ(bit->controlType(), "button");
    EXPECT_EQ(bit->midiMessageType(), 1);
    bit->setControlType("button");
    EXPECT_EQ(bit->controlType(), "button");
    auto knob = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("k", "K", 1, 1);
    EXPECT_EQ(knob->midiMessageType(), 3);
    knob->setControlType("button");
    EXPECT_EQ(knob->midiMessageType(), 1);
    EXPECT_EQ(make<QOMidiHIDInputElement>("z", "Z", 1, 0)->midiMessageType(), -1);
    EXPECT_EQ(make<QOMidiHIDInputElement>("z", "Z", 1, 0)->numBytes(), 0u);
    EXPECT_EQ(make<QOMidiHIDInputElement>("w", "W", 1, 12)->numBytes(), 2u);

    auto id = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("id", "Id", 0, 1);
    auto far = make<QOMidiHIDInputElement>("far", "Far", std::numeric_limits<std::uint64_t>::max(), 8);
    EXPECT_TRUE(knob->overlapsElement(*bit));
    EXPECT_FALSE(knob->overlapsElement(*id)) << "byte 0 holds the report id";
    EXPECT_FALSE(knob->overlapsElement(*knob));
    EXPECT_FALSE(knob->overlapsElement(*far));
    EXPECT_FALSE(far->overlapsElement(*knob));
    auto report = QOMidiHIDReportDescriptor::reportDescriptorWithID(1, 2, {knob});
    EXPECT_FALSE(knob->isOutOfBounds());
    EXPECT_TRUE(far->isOutOfBounds()) << "in no report";
}

// A pad with a play button and its LED, and a knob without one, over two input reports.
class PadHIDDefinition : public QOMidiHIDDefinition {
public:
    void load() override {
        play = QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex("play", "Play", 1, 0);
        knob = QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes("knob", "Knob", 1, 1);
        playLed = QOMidiHIDOutputElement::elementWithKeyNameByteIndexBitIndex("play", "Play LED", 1, 0);
        setInputReportDescriptors({QOMidiHIDReportDescriptor::reportDescriptorWithID(1, 2, {play}),
                                   QOMidiHIDReportDescriptor::reportDescriptorWithID(2, 2, {knob})});
        setOutputReportDescriptors({QOMidiHIDReportDescriptor::reportDescriptorWithID(3, 2, {playLed})});
    }
    Ref<QOMidiHIDInputElement> play, knob;
    Ref<QOMidiHIDOutputElement> playLed;
};

TEST(HIDDefinition, LinksInputElementsToTheirOutputsAndFindsElementsAndReports) {
    auto definition = make<PadHIDDefinition>();
    definition->load();
    EXPECT_EQ(definition->play->outputElement(), Ref<QOMidiHIDElement>(definition->playLed));
    EXPECT_FALSE(definition->knob->outputElement());
    EXPECT_EQ(definition->inputElementForKey("knob"), Ref<QOMidiHIDElement>(definition->knob));
    EXPECT_EQ(definition->outputElementForKey("play"), Ref<QOMidiHIDElement>(definition->playLed));
    EXPECT_FALSE(definition->outputElementForKey("knob"));
    EXPECT_EQ(definition->inputElementsForKeys({"knob", "play"}).size(), 2u);
    EXPECT_TRUE(definition->outputElementsForKeys({"knob"}).empty());
    EXPECT_EQ(definition->inputReportDescriptorWithID(2)->elements().front(), Ref<QOMidiHIDElement>(definition->knob));
    EXPECT_FALSE(definition->outputReportDescriptorWithID(1));

    // The same list again links nothing anew.
    definition->play->setOutputElement(nullptr);
    definition->setInputReportDescriptors(definition->inputReportDescriptors());
    EXPECT_FALSE(definition->play->outputElement());
    definition->assignOutputElements();
    EXPECT_TRUE(definition->play->outputElement());
    EXPECT_TRUE(make<QOMidiHIDDefinition>()->inputReportDescriptors().empty()) << "the base declares none";
}

}  // namespace
}  // namespace mixlo
