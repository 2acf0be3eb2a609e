// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// Seconds to "MM:SS", or "HH:MM:SS" from an hour on; anything but a number to nil.
class PVMediaDurationTransformer : public ValueTransformer {
    MIXLO_OBJECT(PVMediaDurationTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
