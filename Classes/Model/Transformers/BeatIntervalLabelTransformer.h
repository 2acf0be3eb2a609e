// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A beat interval to the localised "%@ Beat" ("%@ Beats" above 1 beat),
// filled with BeatIntervalTransformer's text.
class BeatIntervalLabelTransformer : public ValueTransformer {
    MIXLO_OBJECT(BeatIntervalLabelTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
