// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Songs a General MIDI synthesiser (fluidsynth with the TimGM6mb bank)
// renders from MIDI files the tests write: real instruments, not the tests'
// own synthesis. Each song is rendered once per test program.

#include <gtest/gtest.h>

#include <array>
#include <cmath>
#include <cstdlib>
#include <fstream>
#include <map>
#include <string>
#include <vector>

#include "platform/audio/AudioTypes.h"
#include "tests/support/MidiFile.h"
#include "tests/support/TempFolder.h"

namespace mixlo::test {

// The WAV file (stereo, session rate) fluidsynth renders from midi; empty
// when it failed.
inline std::string renderedSong(const MidiFile& midi) {
    static std::map<std::string, std::string> rendered;
    const std::string bytes = midi.bytes();
    if (auto found = rendered.find(bytes); found != rendered.end()) return found->second;
    const std::string stem = TempFolder::forProgram() / ("song" + std::to_string(rendered.size()));
    std::ofstream(stem + ".mid", std::ios::binary) << bytes;
    const std::string render = "fluidsynth -ni -R 0 -C 0 -r " + std::to_string(std::lround(kSessionSampleRate)) +
                               " -F '" + stem + ".wav' /usr/share/sounds/sf2/TimGM6mb.sf2 '" + stem +
                               ".mid' > /dev/null 2>&1";
    if (std::system(render.c_str()) != 0) {
        ADD_FAILURE() << render;
        return {};
    }
    return rendered[bytes] = stem + ".wav";
}

// A song of one chord progression repeated, one chord per bar: the chord
// held by strings and struck by a piano on every beat, a bass on its root and
// a kick drum on every beat. Chords are semitones above the tonic. Two beats
// of rest come first. Also counts how long each pitch class sounds.
struct ProgressionSong {
    MidiFile midi;
    std::array<double, 12> pitchClassBeats{};
    double leadInSeconds = 0.0;
};

inline ProgressionSong progressionSong(double bpm, int tonic, const std::vector<std::vector<int>>& chords, int bars) {
    ProgressionSong song;
    MidiFile& midi = song.midi;
    const int q = midi.ticksPerQuarter();
    midi.setTempo(bpm);
    midi.setProgram(0, 33);  // fingered electric bass
    midi.setProgram(1, 48);  // string ensemble
    midi.setProgram(2, 0);   // grand piano
    const auto note = [&](int channel, int key, int velocity, std::int64_t start, std::int64_t length) {
        midi.addNote(channel, key, velocity, start, length);
        song.pitchClassBeats[static_cast<std::size_t>(key % 12)] += static_cast<double>(length) / q;
    };
    const std::int64_t leadIn = 2 * q;
    song.leadInSeconds = 2 * 60.0 / bpm;
    for (int bar = 0; bar < bars; ++bar) {
        const std::int64_t barStart = leadIn + std::int64_t{bar} * 4 * q;
        const auto& chord = chords[static_cast<std::size_t>(bar) % chords.size()];
        for (int n : chord) note(1, 60 + tonic + n, 70, barStart, 4 * q);
        for (int beat = 0; beat < 4; ++beat) {
            const std::int64_t t = barStart + beat * q;
            midi.addNote(MidiFile::kDrumChannel, 36, 110, t, q / 4);
            note(0, 36 + tonic + chord[0] % 12, 95, t, q / 2);
            for (int n : chord) note(2, 60 + tonic + n, 60, t, q / 2);
        }
    }
    return song;
}

}  // namespace mixlo::test
