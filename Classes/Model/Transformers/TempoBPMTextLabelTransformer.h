// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A tempo ratio to the localised "BPM" when unchanged, else "+8.00%".
class TempoBPMTextLabelTransformer : public ValueTransformer {
    MIXLO_OBJECT(TempoBPMTextLabelTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
