// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A number to its nearest whole number as text ("128"), halves away from zero;
// anything but a finite number to nil.
class PVMediaFloatRoundingTransformer : public ValueTransformer {
    MIXLO_OBJECT(PVMediaFloatRoundingTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
