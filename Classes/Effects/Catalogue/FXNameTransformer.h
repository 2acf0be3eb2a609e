// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// An effect type (a unit class name) to the name shown on screen: localised,
// except "Shuffle"; "Unknown" for a string it does not know; nil for
// anything that is not a string. One way only.
class FXNameTransformer : public ValueTransformer {
    MIXLO_OBJECT(FXNameTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
