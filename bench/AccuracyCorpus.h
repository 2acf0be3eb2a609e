// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Songs of known tempo, key, beats and down-beats, rendered by a General MIDI
// synthesiser (fluidsynth with the TimGM6mb bank) from MIDI written here.
// One seed makes one set of 24 songs, one in each key, each at its own tempo
// (70 ... 170 BPM), played straight, swung or "live" (hits off the grid by a
// few ms, the tempo steady), with or without drums. Every song has a
// kick-only stem of the same timing: where its kicks sound against their
// MIDI times is the synthesiser's own onset delay, which the true beat times
// include. Each WAV file gets a ".beats" file beside it: one line per beat,
// its time in seconds and 1 for a down-beat, 0 otherwise.

#include <algorithm>
#include <cmath>
#include <cstdint>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <random>
#include <string>
#include <vector>

#include "bench/GridFit.h"
#include "platform/audio/AudioTypes.h"
#include "tests/support/MidiFile.h"
#include "tests/support/TestAudioFile.h"

namespace mixlo::bench {

enum class Style { Straight, Swing, Live };

inline const char* styleName(Style s) {
    return s == Style::Straight ? "straight" : s == Style::Swing ? "swing" : "live";
}

struct SyntheticSong {
    std::string name;
    std::string path;  // the rendered WAV
    double bpm = 0.0;
    int tonic = 0;  // pitch class, C = 0
    bool minor = false;
    Style style = Style::Straight;
    bool drums = true;
    double synthDelay = 0.0;      // seconds from a kick's MIDI time to its attack
    std::vector<double> beats;    // true beat times, seconds
    std::vector<bool> downBeats;  // per beat
};

namespace detail {

// Chord progressions whose notes decide their key: every major one holds
// the fourth and leading tone, every minor one the raised leading tone of
// its dominant, which the relative major lacks.
struct Progression {
    bool minor;
    std::vector<std::vector<int>> chords;  // semitones above the tonic
};

inline const std::vector<Progression>& progressions() {
    static const std::vector<Progression> all = {
        {false, {{0, 4, 7}, {5, 9, 12}, {7, 11, 14}, {0, 4, 7}}},    // I-IV-V-I
        {false, {{0, 4, 7}, {9, 12, 16}, {5, 9, 12}, {7, 11, 14}}},  // I-vi-IV-V
        {false, {{2, 5, 9}, {7, 11, 14}, {0, 4, 7}, {0, 4, 7}}},     // ii-V-I-I
        {true, {{0, 3, 7}, {5, 8, 12}, {7, 11, 14}, {0, 3, 7}}},     // i-iv-V-i
        {true, {{0, 3, 7}, {8, 12, 15}, {5, 8, 12}, {7, 11, 14}}},   // i-VI-iv-V
        {true, {{0, 3, 7}, {0, 3, 7}, {2, 5, 8}, {7, 11, 14}}},      // i-i-ii°-V
    };
    return all;
}

// Where the kick-only stem's kicks start near their expected times: the
// first sample that reaches a tenth of the hit's peak.
inline std::vector<double> kickAttacks(const std::string& path, const std::vector<double>& expected) {
    std::vector<double> out;
    const auto channels = test::readAudioFile(path);
    if (channels.empty()) return out;
    const auto& left = channels.front();
    const auto window = static_cast<std::int64_t>(0.03 * kSessionSampleRate);
    for (double t : expected) {
        const auto at = static_cast<std::int64_t>(std::lround(t * kSessionSampleRate));
        if (at - window < 0 || at + window >= static_cast<std::int64_t>(left.size())) continue;
        float peak = 0.0f;
        for (std::int64_t i = at - window / 3; i < at + window; ++i)
            peak = std::max(peak, std::fabs(left[static_cast<std::size_t>(i)]));
        if (!(peak > 0.01f)) continue;
        std::int64_t i = at - window / 3;
        while (std::fabs(left[static_cast<std::size_t>(i)]) < 0.1f * peak) ++i;
        out.push_back(static_cast<double>(i) / kSessionSampleRate - t);
    }
    return out;
}

inline bool render(const std::string& stem, const test::MidiFile& midi) {
    std::ofstream(stem + ".mid", std::ios::binary) << midi.bytes();
    const std::string command = "fluidsynth -ni -R 0 -C 0 -r " + std::to_string(std::lround(kSessionSampleRate)) +
                                " -F '" + stem + ".wav' /usr/share/sounds/sf2/TimGM6mb.sf2 '" + stem +
                                ".mid' > /dev/null 2>&1";
    return std::system(command.c_str()) == 0;
}

}  // namespace detail

// The set of one seed, rendered into folder (made when missing); songs that
// failed to render are left out.
inline std::vector<SyntheticSong> syntheticSet(unsigned seed, const std::filesystem::path& folder,
                                               double seconds = 60.0) {
    std::filesystem::create_directories(folder);
    std::mt19937 random(seed);
    const auto uniform = [&](double a, double b) { return std::uniform_real_distribution<double>(a, b)(random); };
    std::vector<int> keys(24);
    for (int i = 0; i < 24; ++i) keys[static_cast<std::size_t>(i)] = i;
    std::vector<SyntheticSong> songs;
    for (int key : keys) {
        SyntheticSong song;
        song.tonic = key % 12;
        song.minor = key >= 12;
        song.bpm = std::round(uniform(70.0, 170.0) * 100.0) / 100.0;
        song.style = static_cast<Style>(std::uniform_int_distribution<int>(0, 2)(random));
        song.drums = uniform(0.0, 1.0) < 0.75;
        std::vector<const detail::Progression*> fitting;
        for (const auto& p : detail::progressions())
            if (p.minor == song.minor) fitting.push_back(&p);
        const auto& progression = *fitting[std::uniform_int_distribution<std::size_t>(0, fitting.size() - 1)(random)];
        const unsigned songSeed = static_cast<unsigned>(random());

        test::MidiFile midi, kicks;
        const int q = midi.ticksPerQuarter();
        const double tickSeconds = 60.0 / song.bpm / q;
        for (auto* m : {&midi, &kicks}) m->setTempo(song.bpm);
        // setTempo rounds to whole microseconds per quarter: the true tempo is the rounded one.
        const double microsPerQuarter = std::round(60'000'000.0 / song.bpm);
        const double beatSeconds = microsPerQuarter / 1e6;
        midi.setProgram(0, 33);  // fingered electric bass
        midi.setProgram(1, 48);  // string ensemble
        midi.setProgram(2, 0);   // grand piano
        midi.setProgram(3, 73);  // flute
        std::mt19937 humanise(songSeed);
        std::normal_distribution<double> jitter(0.0, 0.008);
        const auto shift = [&](std::int64_t tick) -> std::int64_t {
            if (song.style != Style::Live) return tick;
            const double seconds = std::clamp(jitter(humanise), -0.02, 0.02);
            return std::max<std::int64_t>(0, tick + std::llround(seconds / tickSeconds));
        };
        // An off-beat eighth: two thirds into the beat when swung.
        const std::int64_t offBeat = song.style == Style::Swing ? 2 * q / 3 : q / 2;
        const int third = song.minor ? 3 : 4;
        const int scale[] = {0, 2, third, 5, 7, song.minor ? 8 : 9, 11};
        const int tune[4][4] = {{0, 1, 2, 3}, {4, 5, 4, 3}, {2, 1, -1, 1}, {2, 1, 0, 0}};
        const int tonic = song.tonic;
        const auto bars = static_cast<int>(seconds * song.bpm / 240.0);
        const std::int64_t leadIn = 2 * q;
        std::vector<double> kickMidi;
        for (int bar = 0; bar < bars; ++bar) {
            const std::int64_t barStart = leadIn + std::int64_t{bar} * 4 * q;
            const auto& chord = progression.chords[static_cast<std::size_t>(bar % 4)];
            for (int n : chord) midi.addNote(1, 60 + tonic + n, 70, shift(barStart), 4 * q);
            if (song.drums && bar % 4 == 0) midi.addNote(test::MidiFile::kDrumChannel, 49, 90, shift(barStart), q);
            for (int beat = 0; beat < 4; ++beat) {
                const std::int64_t t = barStart + beat * q;
                const std::int64_t kick = shift(t);
                kicks.addNote(test::MidiFile::kDrumChannel, 36, 110, kick, q / 4);
                kickMidi.push_back(static_cast<double>(kick) * tickSeconds);
                if (song.drums) {
                    midi.addNote(test::MidiFile::kDrumChannel, 36, 110, kick, q / 4);
                    if (beat % 2 == 1) midi.addNote(test::MidiFile::kDrumChannel, 38, 100, shift(t), q / 4);
                    midi.addNote(test::MidiFile::kDrumChannel, 42, 80, shift(t), q / 4);
                    midi.addNote(test::MidiFile::kDrumChannel, 42, 60, shift(t + offBeat), q / 4);
                }
                midi.addNote(0, 36 + tonic + chord[0] % 12, 95, shift(t), offBeat);
                if (beat % 2 == 1) midi.addNote(0, 36 + tonic + chord[0] % 12, 80, shift(t + offBeat), q - offBeat);
                const int step = tune[bar % 4][beat];
                midi.addNote(3, 72 + tonic + (step < 0 ? scale[6] - 12 : scale[step]), 85, shift(t), q);
                for (int n : chord) midi.addNote(2, 60 + tonic + n, 60, shift(t), q / 2);
            }
        }
        static const char* const kNames[] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
        song.name = std::string(kNames[tonic]) + (song.minor ? "m" : "") + "-" + std::to_string(song.bpm).substr(0, 6) +
                    "-" + styleName(song.style) + (song.drums ? "" : "-nodrums");
        const std::string stem = (folder / song.name).string();
        if (!detail::render(stem, midi) || !detail::render(stem + "-kick", kicks)) continue;
        const auto delays = detail::kickAttacks(stem + "-kick.wav", kickMidi);
        if (delays.size() < kickMidi.size() / 2) continue;
        song.synthDelay = medianOf(delays);
        song.path = stem + ".wav";
        std::ofstream truth(stem + ".beats");
        for (int beat = 0; beat < 4 * bars; ++beat) {
            const double t = (2 + beat) * beatSeconds + song.synthDelay;
            song.beats.push_back(t);
            song.downBeats.push_back(beat % 4 == 0);
            truth << t << ' ' << (beat % 4 == 0 ? 1 : 0) << '\n';
        }
        song.bpm = 60.0 / beatSeconds;
        songs.push_back(std::move(song));
    }
    return songs;
}

}  // namespace mixlo::bench
