// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A tempo ratio to its change in percent ("0%", "5.0%", "-10.0%") and
// back: text with or without "%"; text that is no finite number counts as 0.
class TempoPercentTransformer : public ValueTransformer {
    MIXLO_OBJECT(TempoPercentTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo
