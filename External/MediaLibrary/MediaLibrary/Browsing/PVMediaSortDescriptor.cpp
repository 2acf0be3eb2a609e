// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSortDescriptor.h"

#include <unicode/uchar.h>
#include <unicode/unistr.h>

#include <algorithm>
#include <cmath>
#include <numeric>

#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "platform/runtime/Object.h"

namespace mixlo {

namespace {

enum class Comparison { Text, Tempo, Key, Number };

Comparison comparisonFor(const std::string& key) {
    if (key == "bpm") return Comparison::Tempo;
    if (key == "key") return Comparison::Key;
    if (key == "time" || key == "playbackDuration") return Comparison::Number;
    return Comparison::Text;
}

Value valueOf(const Ref<Object>& item, const std::string& key) { return item ? item->valueForKey(key) : Value(); }

// What a comparison reads of a value: folded text, or a number with unknown as -1.
struct SortValue {
    icu::UnicodeString text;
    Value number;
};

SortValue sortValue(const Value& value, Comparison comparison) {
    SortValue out;
    switch (comparison) {
    case Comparison::Text:
        out.text = icu::UnicodeString::fromUTF8(value.stringValue());
        out.text.foldCase(U_FOLD_CASE_DEFAULT);
        break;
    case Comparison::Tempo:
        out.number = value.isNumber() && std::isfinite(value.doubleValue()) && value.doubleValue() > 0
                         ? Value(value.doubleValue())
                         : Value(-1);
        break;
    case Comparison::Key:
        out.number = Value(knownKeyIndex(value));
        break;
    case Comparison::Number:
        out.number = Value(value.isNumber() ? value.doubleValue() : 0.0);
        break;
    }
    return out;
}

// Negative when a sorts before b in ascending order (as the comparisons
// are handed it, with the direction they know about).
int compare(const SortValue& a, const SortValue& b, Comparison comparison, bool ascending) {
    switch (comparison) {
    case Comparison::Text:
        return a.text.compareCodePointOrder(b.text);
    case Comparison::Tempo:
        return static_cast<int>(bpmCompare(a.number, b.number, ascending));
    case Comparison::Key:
        return static_cast<int>(keyCompare(a.number, b.number, ascending));
    case Comparison::Number: {
        double x = a.number.doubleValue(), y = b.number.doubleValue();
        return x < y ? -1 : x > y ? 1 : 0;
    }
    }
    return 0;
}

}  // namespace

int knownKeyIndex(const Value& key) {
    if (!key.isNumber()) return -1;
    double k = key.doubleValue();
    if (!(k >= 0 && k <= 23) || k != std::floor(k)) return -1;
    return static_cast<int>(k);
}

std::vector<Ref<Object>> sortItems(const std::vector<Ref<Object>>& items, const PVMediaSortDescriptor& descriptor) {
    Comparison comparison = comparisonFor(descriptor.key);
    std::vector<SortValue> values;
    values.reserve(items.size());
    for (const auto& item : items) values.push_back(sortValue(valueOf(item, descriptor.key), comparison));
    std::vector<std::size_t> order(items.size());
    std::iota(order.begin(), order.end(), 0);
    bool ascending = descriptor.ascending;
    std::stable_sort(order.begin(), order.end(), [&](std::size_t a, std::size_t b) {
        int c = compare(values[a], values[b], comparison, ascending);
        return ascending ? c < 0 : c > 0;
    });
    std::vector<Ref<Object>> out;
    out.reserve(items.size());
    for (std::size_t i : order) out.push_back(items[i]);
    return out;
}

}  // namespace mixlo
