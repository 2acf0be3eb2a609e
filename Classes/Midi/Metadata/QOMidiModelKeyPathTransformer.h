// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// An action key path as a name to show, from the "MidiModelKeyPath" string
// table, whose entries are anonymous key paths ("turntable.playPause" =
// "Play/Pause"). The deck is named after the entry: "Play/Pause (1)", or with
// a prefix "Play/Pause (Deck 1)"; a whole deck ("turntable2") is the entry
// of "turntable" and the number. No reverse transformation.
class QOMidiModelKeyPathTransformer : public ValueTransformer {
    MIXLO_OBJECT(QOMidiModelKeyPathTransformer)
public:
    static constexpr const char* kStringTable = "MidiModelKeyPath";

    Value transformedValue(const Value& value) const override { return transformedValue(value, true); }
    Value transformedValue(const Value& value, bool addingTurntableNumber) const {
        return transformedValue(value, addingTurntableNumber, std::nullopt);
    }
    Value transformedValue(const Value& value, bool addingTurntableNumber,
                           const std::optional<std::string>& withPrefix) const;
};

}  // namespace mixlo
