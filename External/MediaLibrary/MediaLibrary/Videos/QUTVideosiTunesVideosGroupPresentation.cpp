// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosiTunesVideosGroupPresentation.h"

#include "External/MediaLibrary/MediaLibrary/Model/PVCSortExtensions.h"
#include "External/MediaLibrary/MediaLibrary/Videos/QUTVideosStatusString.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUTVideosiTunesVideosGroupPresentation, QUCMediaGroupMediaObjectsPresentation) {
    using P = QUTVideosiTunesVideosGroupPresentation;
    builder.property("sorting", &P::isSorting)
        .property("loading", [](P& p) { return Value(p.isLoading()); })
        .dependsOn({"mediaGroup.loading", "sorting"});
}

QUTVideosiTunesVideosGroupPresentation::~QUTVideosiTunesVideosGroupPresentation() { ascending_ = nullptr; }

std::vector<Ref<QUCMediaGroupPresentationSortOption>> QUTVideosiTunesVideosGroupPresentation::availableSortOptions()
    const {
    if (options_.empty()) options_ = songSortOptions();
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
    Array sorted;
    for (auto& object : sortedMediaObjects(*objects, sortOption_->mediaObjectAttributeName(), sortOption_->ascending()))
        sorted.push_back(Value(std::move(object)));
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
