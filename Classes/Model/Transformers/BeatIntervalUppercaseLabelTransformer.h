// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A beat interval to "1 BEAT", "0.5 BEATS", "4 BEATS".
class BeatIntervalUppercaseLabelTransformer : public ValueTransformer {
    MIXLO_OBJECT(BeatIntervalUppercaseLabelTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
