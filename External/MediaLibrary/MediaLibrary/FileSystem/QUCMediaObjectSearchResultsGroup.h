// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"

namespace mixlo {

// The hits of a search, best first, with one score each: {"score": number,
// "searchResult": the media object}. Made complete in one step.
class QUCMediaObjectSearchResultsGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUCMediaObjectSearchResultsGroup)
public:
    QUCMediaObjectSearchResultsGroup() = default;
    explicit QUCMediaObjectSearchResultsGroup(QUCMediaSource* source) : QUCMutableMediaGroup(source) {}

    void addSearchResult(Ref<QUCMediaObject> object, float score);
    // One insertion for all; each score pairs with the object at its index.
    void addSearchResults(const ObjectList& objects, const std::vector<Value>& scores);
    const Array& scores() const { return scores_; }

private:
    Array scores_;
};

}  // namespace mixlo
