// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// An equaliser gain in decibels to "0dB" or "-6.00dB".
class EQdbTransformer : public ValueTransformer {
    MIXLO_OBJECT(EQdbTransformer)
public:
    Value transformedValue(const Value& value) const override;
};

}  // namespace mixlo
