// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTRightImageButton.h"

#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTRightImageButton, MXTButton) {
    builder.mainThreadOnly().property("leftImageView", &MXTRightImageButton::leftImageView);
}

MXTRightImageButton::MXTRightImageButton() : leftImageView_(make<ImageView>()) { addSubview(leftImageView_); }

std::optional<MXTRightImageButton::Layout> MXTRightImageButton::layout() const {
    if (!currentImage()) return std::nullopt;
    Rect image = MXTButton::imageRect(), title = MXTButton::titleRect();
    double gap = title.minX() - image.maxX();
    Layout out;
    out.title = {image.minX(), title.minY(), title.size.width, title.size.height};
    out.image = {image.minX() + title.size.width + gap, image.minY(), image.size.width, image.size.height};
    Ref<Image> left = leftImageView_->image();
    if (left && !leftImageView_->isHidden()) {
        Size l = left->size();
        double w = gap + l.width;
        out.title.origin.x += w / 2;
        out.image.origin.x += w / 2;
        out.left = {out.title.minX() - w, bounds().midY() - l.height / 2, l.width, l.height};
    }
    out.title = out.title.integral();
    out.image = out.image.integral();
    out.left = out.left.integral();
    return out;
}

Rect MXTRightImageButton::imageRect() const {
    auto l = layout();
    return l ? l->image : MXTButton::imageRect();
}

Rect MXTRightImageButton::titleRect() const {
    auto l = layout();
    return l ? l->title : MXTButton::titleRect();
}

void MXTRightImageButton::layoutSubviews() {
    MXTButton::layoutSubviews();
    auto l = layout();
    if (!l) return;  // without an image the kit's layout stays
    // Not part of an animation that happens to run while it lays out.
    Transaction::begin();
    Transaction::setDisableActions(true);
    leftImageView_->setFrame(l->left);
    Transaction::commit();
    setNeedsDisplay();
}

}  // namespace mixlo
