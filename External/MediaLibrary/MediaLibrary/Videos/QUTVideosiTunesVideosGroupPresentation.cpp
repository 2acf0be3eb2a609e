// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroupPresentation.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"
#include "platform/runtime/LocalizedCompare.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosiTunesVideosGroupPresentation, QUCMediaGroupMediaObjectsPresentation) {
    using P = QUTVideosiTunesVideosGroupPresentation;
    builder.property("sorting", &P::isSorting)
        .property("loading", [](P& p) { return Value(p.isLoading()); })
        .dependsOn({"mediaGroup.loading", "sorting"});
}

namespace {

// Plain order of two attribute values: numbers as numbers, text as the user reads it.
PVCComparisonResult plainCompare(const Value& a, const Value& b) {
    if (a.isNumber() && b.isNumber()) {
        const double x = a.doubleValue(), y = b.doubleValue();
        return x < y   ? PVCComparisonResult::OrderedAscending
               : x > y ? PVCComparisonResult::OrderedDescending
                       : PVCComparisonResult::OrderedSame;
    }
    const int r = localizedStandardCompare(a.stringValue(), b.stringValue());
    return r < 0   ? PVCComparisonResult::OrderedAscending
           : r > 0 ? PVCComparisonResult::OrderedDescending
                   : PVCComparisonResult::OrderedSame;
}

}  // namespace

QUTVideosiTunesVideosGroupPresentation::~QUTVideosiTunesVideosGroupPresentation() { ascending_ = nullptr; }

std::vector<Ref<QUCMediaGroupPresentationSortOption>> QUTVideosiTunesVideosGroupPresentation::availableSortOptions()
    const {
    if (options_.empty()) {
        using O = QUCMediaGroupPresentationSortOption;
        options_ = {O::presentationSortOptionWithName(localizedString("BPM"), "bpm"),
                    O::presentationSortOptionWithName(localizedString("Title"), "name"),
                    O::presentationSortOptionWithName(localizedString("Artist"), "artist"),
                    O::presentationSortOptionWithName(localizedString("Time"), "duration"),
                    O::presentationSortOptionWithName(localizedString("Key"), "key")};
    }
    return options_;
}

void QUTVideosiTunesVideosGroupPresentation::setSortOption(Ref<QUCMediaGroupPresentationSortOption> option) {
    ascending_ = nullptr;
    sortOption_ = std::move(option);
    if (sortOption_)
        ascending_ = sortOption_->observe("ascending", ObservingNone, [this](const Change&) { applySortOption(); });
    applySortOption();
}

bool QUTVideosiTunesVideosGroupPresentation::isLoading() const {
    return sorting_ || QUCMediaGroupMediaObjectsPresentation::isLoading();
}

void QUTVideosiTunesVideosGroupPresentation::applySortOption() {
    Ref<QUCMediaGroup> group = mediaGroup();
    std::optional<QUCMediaGroup::ObjectList> objects = group ? group->mediaObjects() : std::nullopt;
    if (!sortOption_ || !objects) {
        QUCMediaGroupMediaObjectsPresentation::setupContent();
        return;
    }
    setAndNotify(sorting_, true, "sorting");
    const std::string attribute = sortOption_->mediaObjectAttributeName();
    const bool ascending = sortOption_->ascending();
    std::vector<std::pair<Value, Ref<QUCMediaObject>>> keyed;
    for (const auto& object : *objects) keyed.emplace_back(object->valueForKey(attribute), object);
    auto compare = [&](const Value& a, const Value& b) {
        if (attribute == "key") return keyCompare(a, b, ascending);
        if (attribute == "bpm") return bpmCompare(a, b, ascending);
        return plainCompare(a, b);
    };
    // As a sort descriptor does: a descending sort reverses the comparison's answers.
    std::stable_sort(keyed.begin(), keyed.end(), [&](const auto& x, const auto& y) {
        const PVCComparisonResult r = compare(x.first, y.first);
        return ascending ? r == PVCComparisonResult::OrderedAscending : r == PVCComparisonResult::OrderedDescending;
    });
    Array sorted;
    for (const auto& [value, object] : keyed) sorted.push_back(Value(object));
    setContent(std::move(sorted));
    setAndNotify(sorting_, false, "sorting");
}

void QUTVideosiTunesVideosGroupPresentation::setupContent() {
    if (sortOption_)
        applySortOption();
    else
        QUCMediaGroupMediaObjectsPresentation::setupContent();
}

std::string QUTVideosiTunesVideosGroupPresentation::userInterfaceStatusString() const {
    return videosStatusString(content() ? content()->size() : 0);
}

}  // namespace mixlo
