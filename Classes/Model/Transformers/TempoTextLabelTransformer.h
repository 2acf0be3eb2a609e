// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A tempo ratio to the localised "TEMPO" when unchanged, else "+8.00%".
class TempoTextLabelTransformer : public ValueTransformer {
    MIXLO_OBJECT(TempoTextLabelTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
