// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaCollectionView.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaCollectionView, CollectionView) { builder.mainThreadOnly(); }

namespace {
Ref<FlowLayout> gridLayout() {
    auto layout = make<FlowLayout>();
    layout->setItemSize(PVMediaCollectionView::kItemSize);
    layout->setSectionInset({PVMediaCollectionView::kVerticalInset, PVMediaCollectionView::kMargin,
                             PVMediaCollectionView::kVerticalInset, PVMediaCollectionView::kMargin});
    return layout;
}
}  // namespace

PVMediaCollectionView::PVMediaCollectionView(const Rect& frame) : CollectionView(frame, gridLayout()) {}

double PVMediaCollectionView::sideInset(double width) {
    const double w = kItemSize.width;
    const double columns = std::max(1.0, std::floor((width - 2 * kMargin) / w));
    return std::max(0.0, std::ceil((width - w * columns) / (columns + 1)));
}

void PVMediaCollectionView::layoutSubviews() {
    const double side = sideInset(bounds().size.width);
    FlowLayout& layout = collectionViewLayout();
    if (layout.sectionInset().left != side) {
        layout.setSectionInset({kVerticalInset, side, kVerticalInset, side});
        layout.setMinimumInteritemSpacing(side);
    }
    CollectionView::layoutSubviews();
}

}  // namespace mixlo
