// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"

#include <algorithm>
#include <cstdint>
#include <limits>
#include <utility>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "platform/runtime/LocalizedCompare.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

namespace {

template <class T>
PVCComparisonResult order(T a, T b) {
    return a < b   ? PVCComparisonResult::OrderedAscending
           : a > b ? PVCComparisonResult::OrderedDescending
                   : PVCComparisonResult::OrderedSame;
}

// Numbers compare as numbers: integers exactly, anything with a fraction as a double.
PVCComparisonResult numeric(const Value& a, const Value& b, bool unknownLast) {
    bool integers = a.kind() != Value::Kind::Float && a.kind() != Value::Kind::Double &&
                    b.kind() != Value::Kind::Float && b.kind() != Value::Kind::Double;
    if (integers) {
        std::int64_t x = a.int64Value(), y = b.int64Value();
        if (unknownLast) {
            if (x == -1) x = std::numeric_limits<std::int64_t>::max();
            if (y == -1) y = std::numeric_limits<std::int64_t>::max();
        }
        return order(x, y);
    }
    double x = a.doubleValue(), y = b.doubleValue();
    if (unknownLast) {
        if (x == -1.0) x = static_cast<double>(std::numeric_limits<std::int64_t>::max());
        if (y == -1.0) y = static_cast<double>(std::numeric_limits<std::int64_t>::max());
    }
    return order(x, y);
}

// The place of key index k on the circle of fifths: C, G, D, A, ... with each
// major key just before its relative minor. floor(k / 2) is the arithmetic
// shift, the remainder takes the dividend's sign.
std::int32_t circleRank(std::int64_t k) {
    std::int64_t pair = k >> 1;
    return static_cast<std::int32_t>(2 * ((7 * pair) % 12) + (k & 1));
}

}  // namespace

PVCComparisonResult bpmCompare(const Value& a, const Value& b, bool ascending) { return numeric(a, b, ascending); }

PVCComparisonResult keyCompare(const Value& a, const Value& b, bool ascending) {
    if (!UserDefaults::standard().boolForKey(kMXSortKeysInCircleOfFifth)) return numeric(a, b, ascending);
    std::int64_t x = a.int64Value(), y = b.int64Value();
    if (ascending) {
        if (x < 0) return PVCComparisonResult::OrderedDescending;
        if (y < 0) return PVCComparisonResult::OrderedAscending;
    }
    return order(circleRank(x), circleRank(y));
}

PVCComparisonResult keyCompare(const Value& a, const Value& b) { return keyCompare(a, b, true); }

PVCComparisonResult keyMatchCompare(const Value& a, const Value& b) {
    std::int64_t x = a.int64Value(), y = b.int64Value();
    if ((x & ~std::int64_t{1}) == (y & ~std::int64_t{1})) return PVCComparisonResult::OrderedSame;
    return order(x, y);
}

PVCComparisonResult plainCompare(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) return order(a.doubleValue(), b.doubleValue());
    const int r = localizedStandardCompare(a.stringValue(), b.stringValue());
    return order(r, 0);
}

std::vector<Ref<QUCMediaObject>> sortedMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects,
                                                    std::string_view attribute, bool ascending) {
    // Each value is read once: reading a streamed track's tempo may ask for it.
    std::vector<std::pair<Value, Ref<QUCMediaObject>>> keyed;
    keyed.reserve(objects.size());
    for (const auto& object : objects) keyed.emplace_back(object->valueForKey(attribute), object);
    auto compare = [&](const Value& a, const Value& b) {
        if (attribute == "key") return keyCompare(a, b, ascending);
        if (attribute == "bpm") return bpmCompare(a, b, ascending);
        return plainCompare(a, b);
    };
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        const PVCComparisonResult r = compare(x.first, y.first);
        return ascending ? r == PVCComparisonResult::OrderedAscending : r == PVCComparisonResult::OrderedDescending;
    });
    std::vector<Ref<QUCMediaObject>> sorted;
    sorted.reserve(keyed.size());
    for (auto& [value, object] : keyed) sorted.push_back(std::move(object));
    return sorted;
}

}  // namespace mixlo
