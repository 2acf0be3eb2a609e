// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/FileSystem/QUCMediaObjectSearchResultsGroup.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMediaObjectSearchResultsGroup, QUCMutableMediaGroup) {
    builder.property("scores", &QUCMediaObjectSearchResultsGroup::scores);
}

void QUCMediaObjectSearchResultsGroup::addSearchResult(Ref<QUCMediaObject> object, float score) {
    if (!object) return;
    addMediaObject(object);
    scores_.push_back(Value(Dictionary{{"score", Value(score)}, {"searchResult", Value(object)}}));
}

void QUCMediaObjectSearchResultsGroup::addSearchResults(const ObjectList& objects, const std::vector<Value>& scores) {
    if (objects.empty()) return;
    addMediaObjects(objects);
    for (std::size_t i = 0; i < scores.size() && i < objects.size(); ++i)
        scores_.push_back(Value(Dictionary{{"score", scores[i]}, {"searchResult", Value(objects[i])}}));
}

}  // namespace mixlo
