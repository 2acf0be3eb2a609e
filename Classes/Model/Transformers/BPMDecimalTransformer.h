// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A tempo in beats per minute to text with one decimal ("128.0").
class BPMDecimalTransformer : public ValueTransformer {
    MIXLO_OBJECT(BPMDecimalTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
