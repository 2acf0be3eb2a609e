// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A key index to the words a screen reader speaks ("D flat major", "B flat minor"), under the same minor/major rule as KeySignatureIndexTransformer.
class KeySignatureIndexAccessibilityTransformer : public ValueTransformer {
    MIXLO_OBJECT(KeySignatureIndexAccessibilityTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
