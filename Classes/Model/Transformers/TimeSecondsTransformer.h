// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// Seconds to the deck clock text: "mm:ss" below an hour, "h:mm:ss" from an hour on, "-" in front of negative times. Anything but a number gives nil.
class TimeSecondsTransformer : public ValueTransformer {
    MIXLO_OBJECT(TimeSecondsTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
