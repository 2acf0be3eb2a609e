// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "platform/runtime/Error.h"

namespace mixlo {

namespace {
Value optionalArray(const std::optional<Array>& a) { return a ? Value(*a) : Value(); }
}  // namespace

MIXLO_DEFINE_CLASS(QUCMediaGroupPresentation, Object) {
    using P = QUCMediaGroupPresentation;
    builder.property("mediaGroup", [](P& p) { return Value(p.mediaGroup()); })
        .property("content", [](P& p) { return optionalArray(p.content()); })
        .property("sections", [](P& p) { return optionalArray(p.sections()); })
        .property("loading", [](P& p) { return Value(p.isLoading()); })
        .dependsOn({"mediaGroup.loading"})
        .property("error", [](P& p) { return Value(p.error()); });
}

QUCMediaGroupPresentation::~QUCMediaGroupPresentation() {
    for (auto& observation : observations_) observation->invalidate();
}

bool QUCMediaGroupPresentation::isLoading() const { return loading_ || (mediaGroup_ && mediaGroup_->isLoading()); }

void QUCMediaGroupPresentation::setMediaGroup(QUCMediaGroup* group) {
    for (auto& observation : observations_) observation->invalidate();
    observations_.clear();
    setAndNotify(mediaGroup_, Ref<QUCMediaGroup>(group), "mediaGroup");
    if (!group) return;
    // The handlers run while the presentation observes, and it stops before it goes.
    observations_.push_back(group->observe("mediaObjects", ObservingNone, [this](const Change&) { setupContent(); }));
    observations_.push_back(group->observe("childGroups", ObservingNone, [this](const Change&) { setupContent(); }));
    observations_.push_back(
        group->observe("loading", ObservingInitial, [this](const Change&) { groupLoadingChanged(); }));
    observations_.push_back(group->observe("error", ObservingInitial, [this](const Change&) { groupErrorChanged(); }));
    setupContent();
}

void QUCMediaGroupPresentation::groupLoadingChanged() {
    if (!mediaGroup_ || !mediaGroup_->isLoading()) return;
    setError(nullptr);
    setSections(std::nullopt);
    setContent(std::nullopt);
}

void QUCMediaGroupPresentation::groupErrorChanged() {
    Ref<Error> groupError = mediaGroup_ ? mediaGroup_->error() : nullptr;
    if (!groupError) return;
    setError(groupError);
    setSections(std::nullopt);
    setContent(std::nullopt);
}

}  // namespace mixlo
