// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionDataSource.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaCollectionDataSource, PVMediaDataSource) {}

void PVMediaCollectionDataSource::load() {
    clearContent();
    auto sort = sortDescriptor_;
    std::optional<PVMediaSectionTitling> titling;
    if (sort && displaySectionsWhenSorted_) titling = sectionTitlingForKey(sort->key);
    Ref<MusicCollection> collection = collection_;
    startLoad(StateLoading, [=](Operation& operation) -> std::optional<Result> {
        Result result;
        if (!collection) return result;
        for (auto& item : collection->items()) result.items.emplace_back(item.get());
        if (operation.isCancelled()) return std::nullopt;
        if (sort) {
            result.items = sortItems(result.items, *sort);
            if (titling) {
                auto sections = sectionsForItems(result.items, *titling);
                if (!sections.empty()) result.sections = std::move(sections);
            }
        }
        result.representativeItems = result.items;
        return result;
    });
}

std::size_t PVMediaCollectionDataSource::numberOfSections() const {
    return collection_ ? PVMediaDataSource::numberOfSections() : 0;
}

std::optional<std::vector<std::string>> PVMediaCollectionDataSource::sectionIndexTitles() const {
    return sectionTitles();
}

}  // namespace mixlo
