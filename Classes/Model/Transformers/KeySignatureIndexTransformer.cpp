// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {
const char* const kMajorNames[12] = {"C", "Db", "D", "Eb", "E", "F", "Gb", "G", "Ab", "A", "Bb", "B"};
// The relative minor of the major key at the same position (nine semitones up).
const char* const kMinorNames[12] = {"Am", "Bbm", "Bm", "Cm", "C#m", "Dm", "Ebm", "Em", "Fm", "F#m", "Gm", "G#m"};
}  // namespace

MIXLO_DEFINE_CLASS(KeySignatureIndexTransformer, ValueTransformer) {}

std::string KeySignatureIndexTransformer::keyName(std::int64_t index, bool distinguishMinor) {
    if (index < 0 || index > 23) return {};
    std::size_t root = static_cast<std::size_t>(index / 2);
    bool minor = index % 2 == 1;
    return (minor && distinguishMinor) ? kMinorNames[root] : kMajorNames[root];
}

Value KeySignatureIndexTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    std::string name =
        keyName(value.int64Value(), UserDefaults::standard().boolForKey(kMXMakeMinorMajorKeyDistinction));
    return name.empty() ? Value() : Value(name);
}

}  // namespace mixlo
