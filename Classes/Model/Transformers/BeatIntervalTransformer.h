// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A beat interval to "4" for 4 beats and up from 1, "1/2" for half a beat.
// Intervals that are not positive, finite and within a 32-bit count give nil.
class BeatIntervalTransformer : public ValueTransformer {
    MIXLO_OBJECT(BeatIntervalTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
