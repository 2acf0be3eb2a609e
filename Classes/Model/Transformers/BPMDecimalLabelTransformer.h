// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A tempo to text with one decimal followed by the word BPM ("128.0 BPM").
class BPMDecimalLabelTransformer : public ValueTransformer {
    MIXLO_OBJECT(BPMDecimalLabelTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
