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

double PVMediaCollectionView::sideInset(double width, double itemWidth, double margin) {
    if (!(itemWidth > 0)) return 0;
    const double columns = std::max(1.0, std::floor((width - 2 * margin) / itemWidth));
    return std::max(0.0, std::ceil((width - itemWidth * columns) / (columns + 1)));
}

void PVMediaCollectionView::setItemSize(Size size, double margin) {
    margin_ = margin;
    collectionViewLayout().setItemSize(size);
    setNeedsLayout();
}

void PVMediaCollectionView::layoutSubviews() {
    FlowLayout& layout = collectionViewLayout();
    const double side = sideInset(bounds().size.width, layout.itemSize().width, margin_);
    if (layout.sectionInset().left != side) {
        layout.setSectionInset({kVerticalInset, side, kVerticalInset, side});
        layout.setMinimumInteritemSpacing(side);
    }
    CollectionView::layoutSubviews();
}

}  // namespace mixlo
