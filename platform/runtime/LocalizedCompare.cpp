// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/runtime/LocalizedCompare.h"

#include <unicode/coll.h>
#include <unicode/locid.h>

#include <memory>

namespace mixlo {

namespace {

// One collator per thread: an ICU collator is not to be shared while in use.
icu::Collator* collator() {
    thread_local std::unique_ptr<icu::Collator> instance = [] {
        UErrorCode status = U_ZERO_ERROR;
        // The C locale's ordering is byte order (upper case first); names then take the root order.
        icu::Locale locale = icu::Locale::getDefault();
        if (std::string_view(locale.getVariant()) == "POSIX") locale = icu::Locale::getRoot();
        std::unique_ptr<icu::Collator> c(icu::Collator::createInstance(locale, status));
        if (U_FAILURE(status) || !c) return std::unique_ptr<icu::Collator>();
        // Secondary strength: accents count, case does not.
        c->setStrength(icu::Collator::SECONDARY);
        c->setAttribute(UCOL_NUMERIC_COLLATION, UCOL_ON, status);
        return c;
    }();
    return instance.get();
}

}  // namespace

int localizedStandardCompare(std::string_view a, std::string_view b) {
    if (icu::Collator* c = collator()) {
        UErrorCode status = U_ZERO_ERROR;
        const UCollationResult r = c->compareUTF8(icu::StringPiece(a.data(), static_cast<std::int32_t>(a.size())),
                                                  icu::StringPiece(b.data(), static_cast<std::int32_t>(b.size())),
                                                  status);
        if (U_SUCCESS(status)) return r == UCOL_LESS ? -1 : r == UCOL_GREATER ? 1 : 0;
    }
    return a.compare(b) < 0 ? -1 : a.compare(b) > 0 ? 1 : 0;
}

}  // namespace mixlo
