// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImageView.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(ImageView, View) {
    builder.mainThreadOnly()
        .property("image", &ImageView::image, &ImageView::setImage)
        .property("highlightedImage", &ImageView::highlightedImage, &ImageView::setHighlightedImage)
        .property("highlighted", &ImageView::isHighlighted, &ImageView::setHighlighted);
}

ImageView::ImageView() { setUserInteractionEnabled(false); }

ImageView::ImageView(Ref<Image> image) : ImageView() {
    setImage(std::move(image));
    if (image_) setFrame({{0, 0}, image_->size()});
}

void ImageView::setImage(Ref<Image> image) {
    image_ = std::move(image);
    show();
}

void ImageView::setHighlightedImage(Ref<Image> image) {
    highlightedImage_ = std::move(image);
    show();
}

void ImageView::setHighlighted(bool on) {
    highlighted_ = on;
    show();
}

Size ImageView::sizeThatFits(Size size) const { return image_ ? image_->size() : size; }

void ImageView::show() {
    const Ref<Image>& shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    layer().setContents(shown);
    if (shown) layer().setContentsScale(shown->scale());
}

}  // namespace mixlo
