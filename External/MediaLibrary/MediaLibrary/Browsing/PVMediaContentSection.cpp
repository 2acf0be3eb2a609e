// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaContentSection.h"

#include <unicode/brkiter.h>
#include <unicode/locid.h>
#include <unicode/unistr.h>

#include <cmath>
#include <memory>

namespace mixlo {

std::string upperCasedFirstGrapheme(const std::string& text) {
    icu::UnicodeString unicode = icu::UnicodeString::fromUTF8(text);
    if (unicode.isEmpty()) return "";
    UErrorCode status = U_ZERO_ERROR;
    std::unique_ptr<icu::BreakIterator> graphemes(
        icu::BreakIterator::createCharacterInstance(icu::Locale::getRoot(), status));
    std::int32_t end = unicode.moveIndex32(0, 1);
    if (U_SUCCESS(status)) {
        graphemes->setText(unicode);
        std::int32_t next = graphemes->next();
        if (next != icu::BreakIterator::DONE) end = next;
    }
    icu::UnicodeString first(unicode, 0, end);
    first.toUpper(icu::Locale::getRoot());
    std::string out;
    first.toUTF8String(out);
    return out;
}

std::string PVMediaSectionTitling::titleFor(const Value& value) const {
    if (transformer) {
        Value transformed = transformer->transformedValue(value);
        return transformed.isString() ? transformed.stringValue() : std::string();
    }
    if (value.isNumber()) {
        double number = value.doubleValue();
        if (!std::isfinite(number) || std::fabs(number) > 9.0e18) return "";
        return std::to_string(value.int64Value());
    }
    if (value.isString() && !value.stringValue().empty())
        return extendedInfo ? value.stringValue() : upperCasedFirstGrapheme(value.stringValue());
    return "";
}

std::vector<PVMediaContentSection> sectionsForItems(const std::vector<Ref<Object>>& items,
                                                    const PVMediaSectionTitling& titling) {
    std::vector<PVMediaContentSection> sections;
    for (std::size_t i = 0; i < items.size(); ++i) {
        std::string title = titling.titleFor(items[i] ? items[i]->valueForKey(titling.key) : Value());
        if (sections.empty() || sections.back().title != title) sections.push_back({std::move(title), i, 0});
        ++sections.back().length;
    }
    return sections;
}

}  // namespace mixlo
