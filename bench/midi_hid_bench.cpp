// SPDX-License-Identifier: GPL-3.0-or-later
// HID input reports decoded into values on the MIDI scale: a 64-byte report
// with 40 input elements (32 one-bit buttons, 6 one-byte faders and 2
// 16-bit jog counters), fed reports that alternate so every element changes
// each time.
//  - BM_HidReportDecode: our elements (QOMidiHIDInputElement::
//    midiValueForHidReport), reports per second (aim: at least 1 M per
//    core), against a peer in the same run: the same fields pulled out by a
//    plain loop of shifts and masks, with the same change check and scaling,
//    the floor that shows what the element objects cost. Both count the
//    values they reported, so each is seen to have done the whole work.
#include <benchmark/benchmark.h>

#include <array>
#include <chrono>
#include <cstdint>
#include <vector>

#include "Classes/Midi/Devices/QOMidiHIDInputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDOutputElement.h"
#include "Classes/Midi/Devices/QOMidiHIDReportDescriptor.h"

namespace mixlo {
namespace {

constexpr std::size_t kReportSize = 64;
constexpr int kButtons = 32, kFaders = 6, kJogs = 2;
constexpr std::int64_t kElements = kButtons + kFaders + kJogs;

struct Field {
    std::size_t byte;
    std::uint8_t bit;
    std::uint8_t bits;
};

std::vector<Field> fields() {
    std::vector<Field> out;
    for (int b = 0; b < kButtons; ++b)
        out.push_back({static_cast<std::size_t>(1 + b / 8), static_cast<std::uint8_t>(b % 8), 1});
    for (int f = 0; f < kFaders; ++f) out.push_back({static_cast<std::size_t>(8 + f), 0, 8});
    for (int j = 0; j < kJogs; ++j) out.push_back({static_cast<std::size_t>(16 + 2 * j), 0, 16});
    return out;
}

// Two reports that differ in every field.
std::array<std::vector<std::uint8_t>, 2> reports() {
    std::array<std::vector<std::uint8_t>, 2> out{std::vector<std::uint8_t>(kReportSize, 0x00),
                                                 std::vector<std::uint8_t>(kReportSize, 0xFF)};
    out[0][0] = out[1][0] = 1;  // the report id
    out[1][8] = 0x80;           // a fader half way
    return out;
}

// The peer: `count` reports decoded by shifts and masks; its seconds, or -1
// when it did not report every change.
double peerSeconds(std::int64_t count) {
    const std::vector<Field> layout = fields();
    std::vector<std::uint32_t> last(layout.size(), 0);
    const auto both = reports();
    std::int64_t reported = 0;
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (std::int64_t decoded = 0; decoded < count; ++decoded) {
        const std::vector<std::uint8_t>& report = both[decoded & 1];
        for (std::size_t i = 0; i < layout.size(); ++i) {
            const Field& f = layout[i];
            std::uint32_t raw = 0;
            if (f.bits == 1)
                raw = (report[f.byte] >> f.bit) & 1u;
            else
                for (std::size_t k = 0; k < f.bits / 8u; ++k)
                    raw |= static_cast<std::uint32_t>(report[f.byte + k]) << (8 * k);
            if (raw == last[i]) continue;
            last[i] = raw;
            sum += raw * 127.0 / ((1u << f.bits) - 1);
            ++reported;
        }
        benchmark::DoNotOptimize(sum);
    }
    const double seconds = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    return reported < (count - 1) * kElements ? -1 : seconds;
}

void BM_HidReportDecode(benchmark::State& state) {
    std::vector<Ref<QOMidiHIDElement>> elements;
    int n = 0;
    for (const Field& f : fields()) {
        const std::string key = "e" + std::to_string(n++);
        if (f.bits == 1)
            elements.push_back(QOMidiHIDInputElement::elementWithKeyNameByteIndexBitIndex(key, key, f.byte, f.bit));
        else
            elements.push_back(
                QOMidiHIDInputElement::elementWithKeyNameByteIndexNumBytes(key, key, f.byte, f.bits / 8));
    }
    const Ref<QOMidiHIDReportDescriptor> descriptor =
        QOMidiHIDReportDescriptor::reportDescriptorWithID(1, kReportSize, elements);
    if (!descriptor) return state.SkipWithError("the report does not hold its elements");
    std::vector<QOMidiHIDInputElement*> inputs;
    for (const Ref<QOMidiHIDElement>& element : descriptor->elements())
        inputs.push_back(static_cast<QOMidiHIDInputElement*>(element.get()));
    const auto both = reports();
    std::int64_t reported = 0, decoded = 0;
    double sum = 0;
    const auto start = std::chrono::steady_clock::now();
    for (auto _ : state) {
        const std::vector<std::uint8_t>& report = both[decoded & 1];
        for (QOMidiHIDInputElement* input : inputs) {
            if (const std::optional<double> value = input->midiValueForHidReport(report)) {
                sum += *value;
                ++reported;
            }
        }
        ++decoded;
    }
    benchmark::DoNotOptimize(sum);
    // The first report changes only the elements that were not already 0.
    if (reported < (decoded - 1) * kElements) state.SkipWithError("not every element reported its change");
    const auto ours = std::chrono::duration<double>(std::chrono::steady_clock::now() - start).count();
    const double peer = peerSeconds(decoded);
    if (peer <= 0) return state.SkipWithError("the peer did not report every change");
    state.SetItemsProcessed(decoded);
    state.counters["reports_per_s"] = benchmark::Counter(static_cast<double>(decoded), benchmark::Counter::kIsRate);
    state.counters["peer_reports_per_s"] = static_cast<double>(decoded) / peer;
    state.counters["time_over_peer"] = ours / peer;
}
BENCHMARK(BM_HidReportDecode);

}  // namespace
}  // namespace mixlo
