// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/ParameterModes.h"

#include <map>
#include <utility>

#include "effects/EngineTables.h"

namespace mixlo {
namespace {

struct ModedParameter {
    std::vector<std::string> names;
    bool flag = false;
    std::uint32_t unnamed = 0;  // further modes the effect takes without a name
};

using Key = std::pair<int, int>;

std::vector<std::string> tonalizerNotes() {
    std::vector<std::string> names{"Chromatic", "Whole", "3rd", "4rd", "5th", "7th", "Octave"};
    for (int scale : {1, 9, 10, 11, 12, 14, 8, 29, 30, 33, 16, 27, 21, 20, 24, 23, 28})
        names.emplace_back(scaleName(scale));
    return names;
}

const std::map<Key, ModedParameter>& table() {
    static const std::map<Key, ModedParameter> modes = [] {
        const std::vector<std::string> syncTpFree{"Sync", "SyncTP", "Free"};
        const std::vector<std::string> fills{"Repeat", "Up", "Down", "Hard", "Pong", "Soft"};
        std::map<Key, ModedParameter> m;
        // Trigger looper
        m[{1, 0}] = {{"Sync", "Sync TP", "Free", "Sync X"}};
        m[{1, 3}] = {{"Forward", "Backward", "PingPong"}};
        // Pitch looper
        m[{2, 0}] = {{"Sync", "Sync TP", "Free"}};
        m[{2, 1}] = {{"Step", "Glide"}};
        m[{2, 3}] = {{"Off", "2nd", "Triple 1", "Triple 2", "Swing"}};
        // Transient looper
        m[{3, 0}] = {{"Threshold", "Active"}};
        m[{3, 1}] = {{"Sync", "SyncT", "Free"}};
        m[{3, 2}] = {{"Freeze", "Reverb", "Looper"}};
        // Beat stretcher: Position is a flag; windows 5..7 are the further grain shapes.
        m[{4, 0}] = {{"Amount", "Position"}, true};
        m[{4, 1}] = {{"Triangle", "Hann", "Sine", "Linear", "Tukey"}, false, 3};
        m[{4, 2}] = {{"Forward", "Backward", "Ping Pong"}};
        // Filter bank
        m[{5, 0}] = {{"Tonal", "Sync", "Free"}};
        m[{5, 1}] = {{"Off", "Akea", "Duka", "Tria", "Mura", "Desa", "Sura", "Kora", "Jona", "Riga"}};
        m[{5, 2}] = {{"Off", "Pan1", "Pan2"}};
        m[{5, 3}] = {{"Off", "2nd", "3rd"}};
        // Tonalizer
        m[{7, 0}] = {tonalizerNotes()};
        m[{7, 1}] = {tonalizerNotes()};
        m[{7, 2}] = {{"Normal", "Inverse"}};
        m[{7, 3}] = {{"Flat", "Sweep", "Rootnote"}};
        // Ringer
        m[{8, 0}] = {{"Hi", "Lo"}, true};
        // Stutter
        m[{9, 0}] = {{"Sync", "SyncT", "Free", "Sync X", "Sync TP", "Sync PPQ"}};
        m[{9, 1}] = {{"Normal", "Rhythm 1", "Shuffle", "Swing Soft", "Swing Hard"}};
        // Pitch delay
        m[{11, 0}] = {syncTpFree};
        m[{11, 1}] = {syncTpFree};
        m[{11, 2}] = {
            {"Normal", "1/4", "1/4 - - -", "1/4 -", "1/8", "1/8 - - -", "1/8 -", "1/16", "1/16 - - -", "1/16 -"}};
        m[{11, 3}] = {{"Pitch",
                       "+LP ",
                       "+LP Q",
                       "+Comb ",
                       "+Comb Q",
                       "+HP",
                       "+HP Q",
                       "-LP ",
                       "-LP Q",
                       "-Comb ",
                       "-Comb Q",
                       "-HP",
                       "-HP Q",
                       "LP",
                       "LP Q",
                       "Comb ",
                       "Comb Q",
                       "HP",
                       "HP Q",
                       "HP 300hz Input",
                       "HP 600hz Input",
                       "HP 1000hz Input",
                       "HP 2000hz Input",
                       "BP 300hz Input",
                       "BP 600hz Input",
                       "BP 1000hz Input",
                       "BP 2000hz Input"}};
        // Pan looper
        m[{12, 0}] = {{"Sync", "Sync TP", "Free", "SyncX"}};
        m[{12, 2}] = {{"Free", "Tone"}, true};
        m[{12, 3}] = {{"Off", "2nd", "3rd Off", "3rd On", "Rhythm 1", "Shuffle", "Swing Soft", "Swing Hard"}};
        // High-quality reverb
        m[{13, 2}] = {{"Clean", "HP200", "HP400", "HP600", "HP800", "HP1000", "HP2000", "HP+", "Comb+", "BP+", "LP+"}};
        // Phaser
        m[{14, 0}] = {{"3 Stages", "4 Stages", "5 Stages", "6 Stages", "7 Stages", "8 Stages"}};
        m[{14, 1}] = {{"Normal", "Invert"}};
        // Tape stopper
        m[{16, 0}] = {syncTpFree};
        m[{16, 1}] = {{"Stop", "Scratch", "Manual"}};
        // Slice arranger; index 4 is the re-record switch, a flag without names.
        m[{17, 0}] = {
            {"Normal", "More Bass", "More Snare", "Pitch Down", "Pitch Up", "Pitch Flip", "Reverse", "ReRecord"}};
        m[{17, 1}] = {fills};
        m[{17, 2}] = {fills};
        m[{17, 3}] = {{"Bar", "2 Bars"}};
        m[{17, 4}] = {{}, true};
        // Reverse delay
        m[{21, 0}] = {syncTpFree};
        m[{21, 1}] = {syncTpFree};
        // Multi-mode filter
        m[{24, 0}] = {{"Highpass", "Bandpass", "Lowpass", "Comb", "12dB LP", "12dB HP", "12dB BR", "12dB BP", "24dB LP",
                       "24dB HP", "24dB BR", "24dB BP"}};
        m[{24, 2}] = {{"Unlink", "Link"}};
        // Vowel filter
        m[{18, 0}] = {{"Highpass", "Lowpass", "Bandpass", "Comp"}};
        // Vocoder: waveform, note range, chord type, arpeggio pattern
        m[{19, 0}] = {{"Saw", "Tri", "Square", "Sine", "Saw2", "Tri2", "Square2", "Sine2"}};
        m[{19, 1}] = {{"1 Hi", "2 Hi", "2 Low", "1 Low"}};
        m[{19, 2}] = {{"Maj", "Min", "Whole", "Dim", "Aug", "4th", "Octave", "Weird"}};
        m[{19, 3}] = {{"Up", "Down", "PingPong", "Up2", "Down2", "PingPong2", "TrigUp", "TrigDown", "TrigPP", "Trig2Up",
                       "Trig2Down", "Trig2PP"}};
        // Pattern delay: the head flag has no names.
        m[{20, 0}] = {{"Sync", "Sync TP", "Free"}};
        m[{20, 1}] = {{"Off", "Fade"}, true};
        m[{20, 2}] = {{}, true};
        m[{20, 3}] = {{"Off", "2nd", "3rd"}};
        // Amp and bit crusher
        m[{22, 2}] = {{"Normal", "Hi", "Low", "Clip"}};
        m[{22, 3}] = {{"Normal", "Dynamic", "Absurd"}};
        // Metal amp
        m[{23, 0}] = {{"Mono", "Stereo"}};
        m[{23, 1}] = {{"Normal", "SoftLimit", "HardLimit", "EvilLimit"}};
        // Filter pattern: ten step variations and the periodic sweep
        m[{25, 0}] = {{"Var1", "Var2", "Var3", "Var4", "Var5", "Var6", "Var7", "Var8", "Var9", "Var10", "Vexmoor"}};
        m[{25, 1}] = {{"Normal", "Length*2", "Length*3", "Length*4"}};
        m[{25, 2}] = {{"PingPong", "Repeat", "Synced", "SyncedX"}};
        m[{25, 3}] = {{"Normal", "Inverse", "Smart"}};
        // Flanger
        m[{27, 0}] = {{"Flanger", "Chorus"}, false, 1};  // 2: pitched comb
        m[{27, 1}] = {{"Flanger", "Chorus"}, false, 1};
        m[{27, 2}] = {{"Normal", "Inverse"}};
        m[{27, 3}] = {{"Low Q", "Mid Q", "High Q"}};
        return m;
    }();
    return modes;
}

const ModedParameter* find(int engineId, int index) {
    auto it = table().find({engineId, index});
    return it == table().end() ? nullptr : &it->second;
}

}  // namespace

const std::vector<std::string>* modeNames(int engineId, int index) {
    const ModedParameter* p = find(engineId, index);
    return p ? &p->names : nullptr;
}

bool hasModes(int engineId, int index) { return find(engineId, index) != nullptr; }

bool isFlagMode(int engineId, int index) {
    const ModedParameter* p = find(engineId, index);
    return p && p->flag;
}

bool modeAccepted(int engineId, int index, std::uint32_t mode) {
    const ModedParameter* p = find(engineId, index);
    if (!p) return false;
    return p->flag || mode < p->names.size() + p->unnamed;
}

}  // namespace mixlo
