// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

// Songs a General MIDI synthesiser (fluidsynth with the TimGM6mb bank)
// renders from MIDI files that tests and benchmarks write: real instruments,
// not our own synthesis. Each song is rendered once per program.

#include <algorithm>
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
#include "tests/support/TestAudioFile.h"

namespace mixlo::test {

// The WAV file (stereo, session rate) fluidsynth renders from midi; empty
// when it failed. Not for several threads at once.
inline std::string renderedSong(const MidiFile& midi) {
    static std::map<std::string, std::string> rendered;
    const std::string bytes = midi.bytes();
    if (auto found = rendered.find(bytes); found != rendered.end()) return found->second;
    const std::string stem = TempFolder::forProgram() / ("song" + std::to_string(rendered.size()));
    std::ofstream(stem + ".mid", std::ios::binary) << bytes;
    const std::string render = "fluidsynth -ni -R 0 -C 0 -r " + std::to_string(std::lround(kSessionSampleRate)) +
                               " -F '" + stem + ".wav' /usr/share/sounds/sf2/TimGM6mb.sf2 '" + stem +
                               ".mid' > /dev/null 2>&1";
    if (std::system(render.c_str()) != 0) return {};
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

// A General MIDI song in a key at a tempo: drums (kick on every beat, snare
// on 2 and 4, hats on the eighths, a crash every fourth bar), a bass on the
// chord roots, string and piano chords, one chord per bar: I-IV-V-I in
// major, i-iv-V-i (harmonic minor) in minor, and a flute walking the scale.
// Without the tune, chords alone left some major keys heard as their
// parallel minor. Two beats of rest come first. With kickOnly the same song
// has nothing but its kick drum.
MidiFile gmSong(double bpm, int tonic, bool minor, double seconds, bool kickOnly = false) {
    MidiFile midi;
    const auto other = [&](int channel, int key, int velocity, std::int64_t start, std::int64_t length) {
        if (!kickOnly) midi.addNote(channel, key, velocity, start, length);
    };
    const int q = midi.ticksPerQuarter();
    midi.setTempo(bpm);
    midi.setProgram(0, 33);  // fingered electric bass
    midi.setProgram(1, 48);  // string ensemble
    midi.setProgram(2, 0);   // grand piano
    midi.setProgram(3, 73);  // flute
    const int third = minor ? 3 : 4;
    const std::vector<std::vector<int>> chords = {{0, third, 7}, {5, minor ? 8 : 9, 12}, {7, 11, 14}, {0, third, 7}};
    const int scale[] = {0, 2, minor ? 3 : 4, 5, 7, minor ? 8 : 9, 11};
    // The tune in scale steps, one a beat; -1 is the leading tone below.
    const int melody[4][4] = {{0, 1, 2, 3}, {4, 5, 4, 3}, {2, 1, -1, 1}, {2, 1, 0, 0}};
    const auto bars = static_cast<int>(seconds * bpm / 240.0);
    const std::int64_t leadIn = 2 * q;
    for (int bar = 0; bar < bars; ++bar) {
        const std::int64_t barStart = leadIn + std::int64_t{bar} * 4 * q;
        const auto& chord = chords[static_cast<std::size_t>(bar % 4)];
        for (int note : chord) other(1, 60 + tonic + note, 70, barStart, 4 * q);
        if (bar % 4 == 0) other(MidiFile::kDrumChannel, 49, 90, barStart, q);
        for (int beat = 0; beat < 4; ++beat) {
            const std::int64_t t = barStart + beat * q;
            midi.addNote(MidiFile::kDrumChannel, 36, 110, t, q / 4);
            if (beat % 2 == 1) other(MidiFile::kDrumChannel, 38, 100, t, q / 4);
            for (int half = 0; half < 2; ++half) other(MidiFile::kDrumChannel, 42, 80, t + half * q / 2, q / 4);
            other(0, 36 + tonic + chord[0] % 12, 95, t, q / 2);
            const int step = melody[bar % 4][beat];
            other(3, 72 + tonic + (step < 0 ? scale[6] - 12 : scale[step]), 85, t, q);
            for (int note : chord) other(2, 60 + tonic + note, 60, t, q / 2);
        }
    }
    return midi;
}

// Where the kick drum of a rendered song strikes each beat until the song
// ends: the first sample that reaches a tenth of the hit's peak, in seconds.
// The synthesiser starts notes a few milliseconds after their MIDI time.
std::vector<double> renderedBeatOnsets(const std::string& kickPath, double bpm, double leadInBeats) {
    std::vector<double> onsets;
    const auto channels = readAudioFile(kickPath);
    if (channels.empty()) return onsets;
    const std::vector<float>& left = channels.front();
    const auto window = static_cast<std::int64_t>(0.02 * kSessionSampleRate);
    const auto frames = static_cast<std::int64_t>(left.size());
    float firstPeak = 0.0f;
    for (double beat = leadInBeats;; beat += 1.0) {
        const auto expected = static_cast<std::int64_t>(std::lround(beat * 60.0 / bpm * kSessionSampleRate));
        if (expected + window >= frames) break;
        float peak = 0.0f;
        for (std::int64_t i = expected - window; i < expected + window; ++i)
            peak = std::max(peak, std::fabs(left[static_cast<std::size_t>(i)]));
        if (firstPeak == 0.0f) firstPeak = peak;
        if (!(peak > 0.5f * firstPeak)) break;
        std::int64_t i = expected - window;
        while (std::fabs(left[static_cast<std::size_t>(i)]) < 0.1f * peak) ++i;
        onsets.push_back(static_cast<double>(i) / kSessionSampleRate);
    }
    return onsets;
}

// For each onset, the nearest beat minus the onset, in seconds, sorted.
inline std::vector<double> beatErrors(const std::vector<double>& beats, const std::vector<double>& onsets) {
    std::vector<double> errors;
    if (beats.empty()) return errors;
    for (double onset : onsets) {
        const auto nearest = std::min_element(beats.begin(), beats.end(), [&](double a, double b) {
            return std::fabs(a - onset) < std::fabs(b - onset);
        });
        errors.push_back(*nearest - onset);
    }
    std::sort(errors.begin(), errors.end());
    return errors;
}

}  // namespace mixlo::test
