// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaGroupCollectionViewSectionHeaderView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaGroupCollectionViewSectionHeaderView, CollectionReusableView) { builder.mainThreadOnly(); }

PVTMediaGroupCollectionViewSectionHeaderView::PVTMediaGroupCollectionViewSectionHeaderView() {
    label_->setFont(Font::boldSystemFont(17));
    label_->setLineBreakMode(LineBreakMode::TruncateTail);
    addSubview(label_);
}

void PVTMediaGroupCollectionViewSectionHeaderView::layoutSubviews() {
    CollectionReusableView::layoutSubviews();
    const Rect b = bounds();
    label_->setFrame({kLeftInset, 0, std::max(0.0, b.size.width - 2 * kLeftInset), b.size.height});
}

}  // namespace mixlo
