// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/EngineTables.h"

#include <algorithm>
#include <cmath>

namespace mixlo {
namespace {

struct NoteValue {
    double value;
    const char* name;
};

// Triplet values are these decimal constants, not exact thirds; lists built from them inherit them.
constexpr NoteValue kNoteValues[kNoteValueCount] = {
    {0.25, "OFF"},
    {1.0, "1\\1"},
    {0.5, "1\\2"},
    {0.25, "1\\4"},
    {0.125, "1\\8"},
    {0.0625, "1\\16"},
    {0.03125, "1\\32"},
    {0.015625, "1\\64"},
    {0.0078125, "1\\128"},
    {0.666666, "1\\1T"},
    {0.33333333, "1\\2T"},
    {0.16666666, "1\\4T"},
    {0.08333333333, "1\\8T"},
    {0.04166666666, "1\\16T"},
    {0.020833333, "1\\32T"},
    {0.01041666, "1\\64T"},
    {0.00520833333, "1\\128T"},
    {1.5, "1\\1P"},
    {0.75, "1\\2P"},
    {0.375, "1\\4P"},
    {0.1875, "1\\8P"},
    {0.09375, "1\\16P"},
    {0.046875, "1\\32P"},
    {0.0234375, "1\\64P"},
    {0.01171875, "1\\128P"},
};

DivisionEntry entry(int noteIndex) { return {kNoteValues[noteIndex].value * 4.0, kNoteValues[noteIndex].name}; }

DivisionList withOff(const DivisionList& list, std::vector<DivisionEntry> head) {
    DivisionList out{std::move(head)};
    out.entries.insert(out.entries.end(), list.entries.begin(), list.entries.end());
    return out;
}

struct Scale {
    const char* name;
    int offsets[13];
};

constexpr Scale kScales[kScaleCount] = {
    {"Chromatic", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12}},
    {"Major", {0, 2, 4, 5, 7, 9, 11, 12, 14, 16, 17, 19, 21}},
    {"Dorian", {0, 2, 3, 5, 7, 9, 10, 12, 14, 15, 17, 19, 21}},
    {"Phrygian", {0, 1, 3, 5, 7, 8, 10, 12, 13, 15, 17, 19, 21}},
    {"Lydian", {0, 2, 4, 6, 7, 9, 11, 12, 14, 16, 18, 19, 21}},
    {"Mixolydian", {0, 2, 4, 5, 7, 9, 10, 12, 14, 16, 17, 19, 21}},
    {"Aeolian", {0, 2, 3, 5, 7, 8, 10, 12, 14, 15, 17, 19, 20}},
    {"Locrian", {0, 1, 3, 5, 6, 8, 10, 12, 13, 15, 17, 18, 20}},
    {"General Bebop", {0, 2, 4, 5, 7, 8, 9, 11, 12, 14, 16, 17, 19}},
    {"Harmonic Minor", {0, 2, 3, 5, 7, 8, 11, 12, 14, 15, 17, 19, 20}},
    {"Melodic Minor", {0, 2, 3, 5, 7, 9, 11, 12, 14, 15, 17, 19, 21}},
    {"Major Pentatonic", {0, 2, 4, 7, 9, 12, 14, 16, 19, 21, 24, 26, 28}},
    {"Minor Pentatonic", {0, 3, 5, 7, 10, 12, 15, 17, 19, 22, 24, 27, 29}},
    {"Augmented", {0, 3, 4, 7, 8, 11, 12, 15, 16, 19, 20, 23, 24}},
    {"Blues", {0, 3, 5, 6, 7, 10, 12, 15, 17, 18, 19, 22, 24}},
    {"Diminished", {0, 2, 3, 5, 6, 8, 9, 11, 12, 14, 15, 17, 18}},
    {"JazzMinor", {0, 2, 3, 5, 7, 9, 11, 12, 14, 15, 17, 19, 21}},
    {"Whole Tone", {0, 2, 4, 6, 8, 10, 12, 14, 16, 18, 20, 22, 24}},
    {"Bebop", {0, 1, 3, 5, 6, 7, 8, 10, 12, 13, 15, 17, 18}},
    {"Minor Bebop", {0, 2, 3, 4, 5, 7, 9, 10, 12, 14, 15, 16, 17}},
    {"Arabian", {0, 2, 4, 5, 6, 8, 10, 12, 14, 16, 17, 18, 20}},
    {"Balinese", {0, 1, 3, 7, 8, 12, 13, 15, 19, 20, 24, 25, 27}},
    {"Enigmatic", {0, 1, 4, 6, 8, 10, 11, 12, 13, 16, 18, 20, 22}},
    {"Gypsy", {0, 1, 4, 5, 7, 9, 10, 12, 13, 16, 17, 19, 21}},
    {"Hindu", {0, 2, 4, 5, 7, 8, 10, 12, 14, 16, 17, 19, 20}},
    {"Hngarian Minor", {0, 2, 3, 6, 7, 8, 11, 12, 14, 15, 18, 19, 20}},
    {"Hungarian Major", {0, 3, 4, 6, 7, 9, 10, 12, 15, 16, 18, 19, 21}},
    {"Japanese", {0, 1, 5, 7, 8, 12, 13, 17, 19, 20, 24, 25, 28}},
    {"Jewish", {0, 1, 4, 5, 7, 8, 10, 12, 13, 16, 17, 19, 20}},
    {"Neapolitan Major", {0, 1, 3, 5, 7, 9, 11, 12, 13, 15, 17, 19, 21}},
    {"Neapolitan Minor", {0, 1, 3, 5, 7, 8, 11, 12, 13, 15, 17, 19, 20}},
    {"Oriental", {0, 1, 3, 5, 6, 9, 10, 12, 13, 15, 17, 18, 21}},
    {"Persian", {0, 1, 4, 5, 6, 8, 11, 12, 13, 16, 17, 18, 20}},
    {"Spanish 8 tone", {0, 1, 3, 4, 5, 6, 8, 10, 12, 13, 15, 16, 17}},
};

// Closes a cycle: the guard point repeats the first, and each difference
// leads to the next point (the last one repeats the first difference).
Wavetable closed(Wavetable t) {
    t.values[1024] = t.values[0];
    for (int i = 0; i < 1024; ++i) t.differences[i] = t.values[i + 1] - t.values[i];
    t.differences[1024] = t.differences[0];
    return t;
}

// Harmonics 1, 1 + step, … up to `highest`, at 1/k (1/k² with alternating
// signs for the triangle), scaled so that the largest point is `peak`.
Wavetable harmonicSeries(int highest, int step, bool triangle, double peak) {
    std::array<double, 1024> sum{};
    for (int k = 1; k <= highest; k += step) {
        double amplitude = triangle ? ((k / 2) % 2 ? -1.0 : 1.0) / (static_cast<double>(k) * k) : 1.0 / k;
        for (int i = 0; i < 1024; ++i) {
            double shift = triangle ? 0.0 : 0.5;
            sum[static_cast<std::size_t>(i)] += amplitude * std::sin(2.0 * M_PI * k * (i + shift) / 1024.0);
        }
    }
    double largest = 0;
    for (double v : sum) largest = std::max(largest, v);
    Wavetable t{};
    for (int i = 0; i < 1024; ++i) t.values[i] = static_cast<float>(sum[static_cast<std::size_t>(i)] * peak / largest);
    return closed(t);
}

// Primality of every number up to the largest prime of the table.
std::vector<bool> sieve() {
    constexpr auto kLast = static_cast<std::size_t>(kLargestPrime);
    std::vector<bool> prime(kLast + 1, true);
    prime[0] = prime[1] = false;
    for (std::size_t n = 2; n * n <= kLast; ++n)
        if (prime[n])
            for (std::size_t m = n * n; m <= kLast; m += n) prime[m] = false;
    return prime;
}

}  // namespace

const DivisionEntry& DivisionList::pick(float value) const {
    auto index = static_cast<std::uint32_t>(value * static_cast<float>(count() - 1) + 0.5f);
    if (index >= count()) index = count() - 1;
    return entries[index];
}

const DivisionList& straightDivisionList() {
    static const DivisionList list{{entry(2), entry(3), entry(4), entry(5), entry(6), entry(7), entry(8)}};
    return list;
}

const DivisionList& tripletDivisionList() {
    static const DivisionList list{{entry(2), entry(10), entry(3), entry(11), entry(4), entry(12), entry(5), entry(13),
                                    entry(6), entry(14), entry(7), entry(15), entry(8), entry(16)}};
    return list;
}

const DivisionList& straightDivisionListWithOff() {
    static const DivisionList list = withOff(straightDivisionList(), {{0.0, "Off"}});
    return list;
}

const DivisionList& tripletDivisionListWithOff() {
    static const DivisionList list = withOff(tripletDivisionList(), {{0.0, "Off"}});
    return list;
}

const DivisionList& barDivisionListWithOff() {
    static const DivisionList list = withOff(straightDivisionList(), {{0.0, "Off"}, {8.0, "2 bars"}, {4.0, "bar"}});
    return list;
}

const DivisionList& barTripletDivisionListWithOff() {
    static const DivisionList list = withOff(
        tripletDivisionList(), {{0.0, "Off"}, {8.0, "2 bars"}, {6.0, "1.5 bars"}, {4.0, "bar"}, {3.0, "0.75 bar"}});
    return list;
}

const DivisionList& dottedTripletDivisionList() {
    static const DivisionList list = [] {
        DivisionList out;
        for (int k = 0; k < 7; ++k) {
            out.entries.push_back(entry(18 + k));
            out.entries.push_back(entry(2 + k));
            out.entries.push_back(entry(10 + k));
        }
        return out;
    }();
    return list;
}

const DivisionList& dottedTripletDivisionListWithOff() {
    static const DivisionList list = withOff(dottedTripletDivisionList(), {{0.0, "Off"}});
    return list;
}

const BarLengthLists& barLengthLists() {
    static const BarLengthLists lists = [] {
        BarLengthLists out;
        out.source.entries = {{0, "Off"},       {16, "4 bars"},  {12, "3 bars"},    {8, "2 bars"},
                              {6, "1.5 bars"},  {4, "bar"},      {3, "3//4 bar"},   {2, "1//2 bar"},
                              {1.5, "3//8"},    {1, "1\\4"},     {0.75, "3//16"},   {0.5, "1//8"},
                              {0.375, "3//32"}, {0.25, "1//16"}, {0.1875, "3//64"}, {0.125, "1//32"}};
        for (const DivisionEntry& e : out.source.entries) {
            int match = -1;
            for (int i = 0; i < kNoteValueCount && match < 0; ++i)
                if (e.beats * 0.25 == kNoteValues[i].value) match = i;
            if (match < 0) continue;
            if (match < 9) {
                out.straight.entries.push_back(e);
                out.straightWithTriplets.entries.push_back(e);
                out.straightWithDotted.entries.push_back(e);
            } else if (match <= 16) {
                out.straightWithTriplets.entries.push_back(e);
            } else {
                out.straightWithDotted.entries.push_back(e);
            }
        }
        return out;
    }();
    return lists;
}

void buildDivisionLists() {
    straightDivisionList();
    tripletDivisionList();
    straightDivisionListWithOff();
    tripletDivisionListWithOff();
    barDivisionListWithOff();
    barTripletDivisionListWithOff();
    dottedTripletDivisionList();
    dottedTripletDivisionListWithOff();
    barLengthLists();
}

double noteValue(int index) { return index >= 0 && index < kNoteValueCount ? kNoteValues[index].value : 0.0; }
const char* noteName(int index) { return index >= 0 && index < kNoteValueCount ? kNoteValues[index].name : ""; }

const char* scaleName(int index) { return index >= 0 && index < kScaleCount ? kScales[index].name : ""; }

int snapToScale(int note, int scale) {
    if (scale < 0 || scale >= kScaleCount) return note;
    auto n = static_cast<unsigned>(note);
    auto r = static_cast<int>(n % 12);
    int below = 0;
    for (int offset : kScales[scale].offsets) {
        if (offset > r) break;
        below = offset;
    }
    return static_cast<int>(12 * (n / 12)) + below;
}

const Wavetable& sineWavetable() {
    static const Wavetable table = [] {
        Wavetable t{};
        for (int i = 0; i < 1024; ++i) t.values[i] = static_cast<float>(std::sin(2.0 * M_PI * i / 1024.0));
        return closed(t);
    }();
    return table;
}

const Wavetable& sawtoothWavetable() {
    static const Wavetable table = harmonicSeries(511, 1, false, 1.0);
    return table;
}

const Wavetable& squareWavetable() {
    static const Wavetable table = harmonicSeries(511, 2, false, 0.998);
    return table;
}

const Wavetable& triangleWavetable() {
    static const Wavetable table = harmonicSeries(27, 2, true, 0.919);
    return table;
}

const Wavetable& limitedSquareWavetable() {
    static const Wavetable table = harmonicSeries(145, 2, false, 0.998);
    return table;
}

const Wavetable& limitedSawtoothWavetable() {
    static const Wavetable table = harmonicSeries(153, 1, false, 0.997);
    return table;
}

const std::array<float, kPrimeCount>& primeTable() {
    static const std::array<float, kPrimeCount> table = [] {
        std::array<float, kPrimeCount> t{};
        const std::vector<bool> prime = sieve();
        int count = 0;
        for (int n = 2; count < kPrimeCount; ++n)
            if (prime[static_cast<std::size_t>(n)]) t[static_cast<std::size_t>(count++)] = static_cast<float>(n);
        return t;
    }();
    return table;
}

const std::array<float, kPrimeIndexCount>& primeIndexTable() {
    static const std::array<float, kPrimeIndexCount> table = [] {
        std::array<float, kPrimeIndexCount> t{};
        const std::vector<bool> prime = sieve();
        int primesSoFar = 0;
        for (int i = 0; i < kPrimeIndexCount; ++i) {
            if (prime[static_cast<std::size_t>(i)]) ++primesSoFar;
            t[static_cast<std::size_t>(i)] = static_cast<float>(std::max(primesSoFar - 1, 0));
        }
        return t;
    }();
    return table;
}

}  // namespace mixlo
