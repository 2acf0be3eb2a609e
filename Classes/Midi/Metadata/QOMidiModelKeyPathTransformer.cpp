// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Metadata/QOMidiModelKeyPathTransformer.h"

#include <cstdlib>

#include "Classes/Model/MXModelViewUtilities.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOMidiModelKeyPathTransformer, ValueTransformer) {}

Value QOMidiModelKeyPathTransformer::transformedValue(const Value& value, bool addingTurntableNumber,
                                                      const std::optional<std::string>& withPrefix) const {
    if (!value.isString()) return Value();
    const std::string& keyPath = value.stringValue();
    std::optional<std::string> identifier;
    const std::string anonymous = MXModelViewUtilities::anonymousKeyPathForKeyPath(keyPath, &identifier);
    const auto ownName = [&] { return localizedString(keyPath, kStringTable); };
    if (!identifier) return Value(ownName());
    std::optional<std::string> entry = localizedStringIfPresent(anonymous, kStringTable);
    if (!entry) return Value(ownName());
    if (anonymous == "turntable") {
        // A whole deck: its number after the deck's name; the selected deck has an entry of its own.
        if (*identifier == "Selected") return Value(ownName());
        if (std::atoi(identifier->c_str()) >= 1) return Value(*entry + " " + *identifier);
        return Value(*entry);
    }
    if (!addingTurntableNumber) return Value(*entry);
    const std::string deck = withPrefix ? *withPrefix + " " + *identifier : *identifier;
    return Value(*entry + " (" + deck + ")");
}

}  // namespace mixlo
