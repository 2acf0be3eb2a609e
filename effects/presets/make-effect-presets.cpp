// SPDX-License-Identifier: GPL-3.0-or-later
// Build tool: turns each preset description (a text of "key values" lines)
// into the .tqx preset of the same name in the given folder.
//   make-effect-presets <output folder> <description>...
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <functional>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "effects/EffectFactory.h"
#include "effects/EngineConstants.h"
#include "effects/PresetBody.h"
#include "effects/PresetFile.h"
#include "effects/TQEffect.h"
#include "effects/TQSystemInfo.h"

using namespace mixlo;

namespace {

template <typename T>
bool readAll(std::istringstream& in, T* values, std::size_t count) {
    for (std::size_t i = 0; i < count; ++i)
        if (!(in >> values[i])) return false;
    return true;
}

bool readLfoRecord(std::istringstream& in, PresetLfoRecord& r) {
    return static_cast<bool>(in >> r.rateMode >> r.playMode >> r.outputSteps >> r.waveform >> r.divisor);
}

using Field = std::function<bool(std::istringstream&, PresetBody&)>;

const std::map<std::string, Field>& fields() {
    static const std::map<std::string, Field> table = {
        {"version", [](auto& in, auto& b) { return static_cast<bool>(in >> b.version); }},
        {"effect", [](auto& in, auto& b) { return static_cast<bool>(in >> b.effectId); }},
        {"base", [](auto& in, auto& b) { return readAll(in, b.baseValues.data(), 5); }},
        {"bypass", [](auto& in, auto& b) { return static_cast<bool>(in >> b.bypass); }},
        {"knobDepths", [](auto& in, auto& b) { return readAll(in, b.knobDepths.data(), 5); }},
        {"knobCurves", [](auto& in, auto& b) { return readAll(in, b.knobCurves.data(), 5); }},
        {"modulation",
         [](auto& in, auto& b) {
             int target = 0;
             return in >> target && target >= 0 && target < 5 &&
                    readAll(in, b.modulation[static_cast<std::size_t>(target)].data(), 3);
         }},
        {"mixLaw", [](auto& in, auto& b) { return static_cast<bool>(in >> b.mixLaw); }},
        {"mode",
         [](auto& in, auto& b) {
             if (b.modeCount >= 5) return false;
             auto& pair = b.modes[static_cast<std::size_t>(b.modeCount++)];
             return static_cast<bool>(in >> pair.first >> pair.second);
         }},
        {"lfo1", [](auto& in, auto& b) { return readAll(in, b.lfo1.values.data(), 3); }},
        {"lfo1KnobDepths", [](auto& in, auto& b) { return readAll(in, b.lfo1.knobDepths.data(), 3); }},
        {"lfo1KnobCurves", [](auto& in, auto& b) { return readAll(in, b.lfo1.curves.data(), 3); }},
        {"lfo1Record", [](auto& in, auto& b) { return readLfoRecord(in, b.lfo1Record); }},
        {"lfo1Steps", [](auto& in, auto& b) { return readAll(in, b.lfo1Record.steps.data(), 16); }},
        {"envelope", [](auto& in, auto& b) { return readAll(in, b.envelope.values.data(), 3); }},
        {"envelopeKnobDepths", [](auto& in, auto& b) { return readAll(in, b.envelope.knobDepths.data(), 3); }},
        {"envelopeKnobCurves", [](auto& in, auto& b) { return readAll(in, b.envelope.curves.data(), 3); }},
        {"lfo2", [](auto& in, auto& b) { return readAll(in, b.lfo2.values.data(), 3); }},
        {"lfo2KnobDepths", [](auto& in, auto& b) { return readAll(in, b.lfo2.knobDepths.data(), 3); }},
        {"lfo2KnobCurves", [](auto& in, auto& b) { return readAll(in, b.lfo2.curves.data(), 3); }},
        {"lfo2Record", [](auto& in, auto& b) { return readLfoRecord(in, b.lfo2Record); }},
        {"lfo2Steps", [](auto& in, auto& b) { return readAll(in, b.lfo2Record.steps.data(), 16); }},
        {"startQuantise", [](auto& in, auto& b) { return static_cast<bool>(in >> b.startQuantise); }},
        {"name",
         [](auto& in, auto& b) {
             std::getline(in >> std::ws, b.name);
             return !b.name.empty();
         }},
    };
    return table;
}

bool describe(const std::filesystem::path& path, PresetBody& body) {
    std::ifstream in(path);
    if (!in) return false;
    std::string line;
    for (int number = 1; std::getline(in, line); ++number) {
        if (line.empty() || line[0] == '#') continue;
        std::istringstream words(line);
        std::string key;
        words >> key;
        auto field = fields().find(key);
        std::string rest;
        if (field == fields().end() || !field->second(words, body) || (words >> rest)) {
            std::fprintf(stderr, "%s:%d: cannot read \"%s\"\n", path.c_str(), number, line.c_str());
            return false;
        }
    }
    return true;
}

}  // namespace

int main(int argc, char** argv) {
    if (argc < 3) {
        std::fprintf(stderr, "usage: make-effect-presets <output folder> <description>...\n");
        return 2;
    }
    std::filesystem::path folder = argv[1];
    std::filesystem::create_directories(folder);
    for (int i = 2; i < argc; ++i) {
        std::filesystem::path description = argv[i];
        PresetBody body;
        body.modeCount = 0;
        if (!describe(description, body)) return 1;
        // The preset must fit the effect it names, as the engine will check it on loading.
        std::vector<TQBPMChangeInterface*> listeners;
        TQSystemInfo context(kEngineBaseRate, &listeners);
        std::unique_ptr<TQEffect> effect = createEffect(body.effectId, &context);
        if (!effect || !presetBodyValid(body, *effect)) {
            std::fprintf(stderr, "%s: not a valid preset of effect %d\n", description.c_str(), body.effectId);
            return 1;
        }
        std::filesystem::path out = folder / description.stem();
        out += ".tqx";
        if (!writePresetFile(out.string(), {}, body)) {
            std::fprintf(stderr, "make-effect-presets: cannot write %s\n", out.c_str());
            return 1;
        }
    }
    return 0;
}
