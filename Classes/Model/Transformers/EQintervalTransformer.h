// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// Between the linear scale of an equaliser knob and the band's scale, whose
// middle is the band's default: the lower half of the linear range maps onto
// minimum…default, the upper half onto default…maximum. The range is deck 1's
// low band; a default at either end counts as the middle of the range.
// reverseTransformedValue goes from the linear scale to the band's.
class EQintervalTransformer : public ValueTransformer {
    MIXLO_OBJECT(EQintervalTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo
