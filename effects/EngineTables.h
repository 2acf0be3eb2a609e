// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace mixlo {

// One entry of a tempo division list: a length in beats and its display name.
struct DivisionEntry {
    double beats;
    std::string name;
};

// A division list; a normalised value v picks entry trunc(v × (count − 1) + 0.5).
struct DivisionList {
    std::vector<DivisionEntry> entries;
    const DivisionEntry& pick(float value) const;
    std::uint32_t count() const { return static_cast<std::uint32_t>(entries.size()); }
};

// Builds every division list now, so that the render thread never builds
// (allocates) one on first use.
void buildDivisionLists();

const DivisionList& straightDivisionList();
const DivisionList& tripletDivisionList();
const DivisionList& straightDivisionListWithOff();
const DivisionList& tripletDivisionListWithOff();
const DivisionList& barDivisionListWithOff();
const DivisionList& barTripletDivisionListWithOff();
const DivisionList& dottedTripletDivisionList();
const DivisionList& dottedTripletDivisionListWithOff();

// A source list of bar lengths and three lists derived from it by the
// note-value table: straight, straight with triplets, straight with dotted.
struct BarLengthLists {
    DivisionList source;
    DivisionList straight;
    DivisionList straightWithTriplets;
    DivisionList straightWithDotted;
};
const BarLengthLists& barLengthLists();

// The note-value table: 25 entries (value in whole notes, name).
inline constexpr int kNoteValueCount = 25;
double noteValue(int index);
const char* noteName(int index);

// Musical scales: 34 rows of 13 ascending semitone offsets.
inline constexpr int kScaleCount = 34;
const char* scaleName(int index);
// The largest note of the scale (from the note's octave) not above the note.
int snapToScale(int note, int scale);

// Single-cycle sine of 1024 points plus a guard point, with the difference of
// each point to the next; read as value[i] + fraction × difference[i].
struct Wavetable {
    std::array<float, 1025> values;
    std::array<float, 1025> differences;
};
const Wavetable& sineWavetable();

// Band-limited shapes built from their harmonic series (sine phases, the
// jump of saw and square half-way between the last point and the first):
// a saw of every harmonic up to the 511th, a square of the odd ones up to the
// 511th, a triangle of the odd ones up to the 27th (falling with k², signs
// alternating), and a square and a saw limited to the 145th and 153rd
// harmonic, which alias less when an oscillator reads them fast.
const Wavetable& sawtoothWavetable();
const Wavetable& squareWavetable();
const Wavetable& triangleWavetable();
const Wavetable& limitedSquareWavetable();
const Wavetable& limitedSawtoothWavetable();

// The primes from 2 to the largest, 44101 (4590 of them), and for every i
// below the largest the index in that list of the largest prime not above i
// (0 below 3).
inline constexpr int kPrimeCount = 4590;
inline constexpr int kLargestPrime = 44101;
inline constexpr int kPrimeIndexCount = kLargestPrime - 1;
const std::array<float, kPrimeCount>& primeTable();
const std::array<float, kPrimeIndexCount>& primeIndexTable();

}  // namespace mixlo
