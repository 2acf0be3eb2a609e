// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// x to 1 - x as a float, in both directions; anything but a number gives nil.
class InvertPercentValueTransformer : public ValueTransformer {
    MIXLO_OBJECT(InvertPercentValueTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo
