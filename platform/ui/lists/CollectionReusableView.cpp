// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/CollectionReusableView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(CollectionReusableView, View) {
    builder.mainThreadOnly().property("reuseIdentifier", &CollectionReusableView::reuseIdentifier);
}

MIXLO_DEFINE_CLASS(CollectionViewCell, CollectionReusableView) {
    builder.mainThreadOnly()
        .property("selected", &CollectionViewCell::isSelected, &CollectionViewCell::setSelected)
        .property("highlighted", &CollectionViewCell::isHighlighted, &CollectionViewCell::setHighlighted)
        .property(
            "selectedBackgroundView", [](CollectionViewCell& c) { return Value(c.selectedBackgroundView()); },
            [](CollectionViewCell& c, const Value& v) { c.setSelectedBackgroundView(v.objectAs<View>()); });
}

namespace {
constexpr unsigned kFill = AutoresizingFlexibleWidth | AutoresizingFlexibleHeight;
}

CollectionViewCell::CollectionViewCell() : contentView_(make<View>()) {
    contentView_->setAutoresizingMask(kFill);
    contentView_->setUserInteractionEnabled(false);
    addSubview(contentView_);
}

CollectionViewCell::CollectionViewCell(const Rect& frame) : CollectionViewCell() { setFrame(frame); }

void CollectionViewCell::setSelectedBackgroundView(Ref<View> view) {
    if (selectedBackgroundView_) selectedBackgroundView_->removeFromSuperview();
    selectedBackgroundView_ = std::move(view);
    if (selectedBackgroundView_) {
        selectedBackgroundView_->setFrame(bounds());
        selectedBackgroundView_->setAutoresizingMask(kFill);
        selectedBackgroundView_->setUserInteractionEnabled(false);
        insertSubview(selectedBackgroundView_, 0);
    }
    showState();
}

void CollectionViewCell::setSelected(bool on) {
    selected_ = on;
    showState();
}

void CollectionViewCell::setHighlighted(bool on) {
    highlighted_ = on;
    showState();
}

void CollectionViewCell::prepareForReuse() {
    selected_ = highlighted_ = false;
    showState();
}

void CollectionViewCell::showState() {
    if (selectedBackgroundView_) selectedBackgroundView_->setHidden(!(selected_ || highlighted_));
}

}  // namespace mixlo
