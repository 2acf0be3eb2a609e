// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A mapping's control type name as a number for the editor's controls and
// back: "button" 1, "button-blinking" 2, "control" 3, "rotary" 4,
// "rotary-64" 5, "rotary-absolute" 6, any other name 0. Reversing a tag
// outside 1…6 gives nil, as does anything of the wrong kind.
class QOMidiControlTypeTagTransformer : public ValueTransformer {
    MIXLO_OBJECT(QOMidiControlTypeTagTransformer)
public:
    Value transformedValue(const Value& value) const override;
    bool allowsReverseTransformation() const override { return true; }
    Value reverseTransformedValue(const Value& value) const override;
};

}  // namespace mixlo
