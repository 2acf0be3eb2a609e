// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Transformers/KeySignatureIndexAccessibilityTransformer.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/Transformers/KeySignatureIndexTransformer.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(KeySignatureIndexAccessibilityTransformer, ValueTransformer) {}

Value KeySignatureIndexAccessibilityTransformer::transformedValue(const Value& value) const {
    if (!value.isNumber()) return Value();
    bool distinguish = UserDefaults::standard().boolForKey(kMXMakeMinorMajorKeyDistinction);
    std::string name = KeySignatureIndexTransformer::keyName(value.int64Value(), distinguish);
    if (name.empty()) return Value();
    bool minor = name.back() == 'm';
    if (minor) name.pop_back();
    // Letter, then the spoken accidental, then the mode.
    std::string spoken(1, name[0]);
    if (name.size() > 1) spoken += " " + localizedString(name[1] == 'b' ? "flat" : "sharp");
    spoken += " " + localizedString(minor ? "minor" : "major");
    return Value(spoken);
}

}  // namespace mixlo
