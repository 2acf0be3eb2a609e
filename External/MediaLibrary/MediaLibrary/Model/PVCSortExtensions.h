// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"
#include "platform/runtime/Value.h"

namespace mixlo {

// The order of two values, as a sort's comparison answers it.
enum class PVCComparisonResult { OrderedAscending = -1, OrderedSame = 0, OrderedDescending = 1 };

// Number comparisons for sorts by tempo and key (receiver `a`, argument `b`).
// A sort descriptor reverses descending sorts itself and hands the
// comparison the same `ascending` flag; unknown values (-1) end up last either way.

// Tempo: unknown (exactly -1) counts as the largest number when ascending.
PVCComparisonResult bpmCompare(const Value& a, const Value& b, bool ascending);
// Key indexes: with the user default "MXSortKeysInCircleOfFifth" on (read at
// every comparison), along the circle of fifths with each major key before
// its relative minor; off, as the tempo comparison.
PVCComparisonResult keyCompare(const Value& a, const Value& b, bool ascending);
PVCComparisonResult keyCompare(const Value& a, const Value& b);
// The same key signature (indexes equal but for their lowest bit) orders the
// same; otherwise numeric order.
PVCComparisonResult keyMatchCompare(const Value& a, const Value& b);

// Two attribute values in their plain order: numbers as numbers, anything
// else as text the way a person reads it.
PVCComparisonResult plainCompare(const Value& a, const Value& b);

// The objects ordered by one media-object attribute, as a sort descriptor
// would order them: "bpm" and "key" by the comparisons above, the rest
// plainly; a descending sort reverses the answers; equal values keep their
// order.
std::vector<Ref<QUCMediaObject>> sortedMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects,
                                                    std::string_view attribute, bool ascending);

}  // namespace mixlo
