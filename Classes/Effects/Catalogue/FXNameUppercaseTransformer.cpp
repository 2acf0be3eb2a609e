// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/FXNameUppercaseTransformer.h"

#include <unicode/unistr.h>

namespace mixlo {

MIXLO_DEFINE_CLASS(FXNameUppercaseTransformer, FXNameTransformer) {}

Value FXNameUppercaseTransformer::transformedValue(const Value& value) const {
    Value name = FXNameTransformer::transformedValue(value);
    if (!name.isString()) return name;
    std::string upper;
    icu::UnicodeString::fromUTF8(name.stringValue()).toUpper().toUTF8String(upper);
    return Value(std::move(upper));
}

}  // namespace mixlo
