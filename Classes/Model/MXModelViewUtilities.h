// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <string_view>

namespace mixlo {

// Conversions between model key paths and what controls show, and between
// deck-specific and anonymous key paths ("turntable1.x" <-> "turntable.x").
class MXModelViewUtilities {
public:
    // The model value as a control bound to the key path shows it: a fraction
    // 0...1 of the parameter's range for the model's effects, else the value.
    static float viewValueForModelValue(float value, std::string_view keyPath);
    // Cuts a single digit or "Selected" after the first "turntable" that begins
    // the path or follows a "."; hands it out as the identifier.
    static std::string anonymousKeyPathForKeyPath(std::string_view keyPath, std::optional<std::string>* identifier);
    static std::string keyPathFromAnonymousKeyPath(std::string_view keyPath,
                                                   const std::optional<std::string>& identifier);
};

}  // namespace mixlo
