// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// Lets a slider that delivers fractions drive an integer property: the value
// passes unchanged one way; back, a number becomes its float value rounded
// to the nearest integer, halves away from zero (2.5 gives 3, -2.5 gives -3).
// Anything but a number reverses to nil.
class QOMidiFloatToIntTransformer : public ValueTransformer {
    MIXLO_OBJECT(QOMidiFloatToIntTransformer)
public:
    Value transformedValue(const Value& value) const override { return value; }
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo
