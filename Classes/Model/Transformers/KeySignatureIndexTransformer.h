// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// A key index (0-23: 2k the major key k semitones above C, 2k+1 its relative minor) to its name ("C", "Am", "Db", "Bbm"). Minor keys read as their relative major unless the user default MXMakeMinorMajorKeyDistinction is on. Out of range or not a number: nil.
class KeySignatureIndexTransformer : public ValueTransformer {
    MIXLO_OBJECT(KeySignatureIndexTransformer)
public:
    Value transformedValue(const Value& value) const override;

    // The name of a key index under the given distinction rule; empty when out of range.
    static std::string keyName(std::int64_t index, bool distinguishMinor);
};

}  // namespace mixlo
