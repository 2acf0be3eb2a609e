// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/CollectionView.h"

namespace mixlo::gallery {

// Five sections of twenty coloured, numbered items under titled headers;
// items are selectable and reused.
class ColourGrid : public CollectionViewDataSource {
public:
    static constexpr int kSections = 5, kItemsPerSection = 20;

    explicit ColourGrid(CollectionView& collection);

    int numberOfSections(CollectionView&) override { return kSections; }
    int numberOfItems(CollectionView&, int) override { return kItemsPerSection; }
    Ref<CollectionViewCell> cellForItem(CollectionView& collection, IndexPath path) override;
    Ref<CollectionReusableView> viewForSupplementaryElement(CollectionView& collection, std::string_view kind,
                                                            IndexPath path) override;
};

}  // namespace mixlo::gallery
