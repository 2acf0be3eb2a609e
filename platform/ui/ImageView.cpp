// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/ImageView.h"

#include "platform/ui/Screen.h"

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
    Ref<Image> shown = highlighted_ && highlightedImage_ ? highlightedImage_ : image_;
    if (shown && shown->isTemplate()) shown = shown->tinted(*tintColor());
    bool wasNineSlice = nineSlice_ != nullptr;
    nineSlice_ = shown && shown->isResizable() ? shown : nullptr;
    layer().setNeedsDisplayOnBoundsChange(nineSlice_ || contentMode() == 3);
    if (nineSlice_ || wasNineSlice) setNeedsDisplay();  // draws the parts, or clears them
    if (nineSlice_) {
        layer().setContents(nullptr);
        layer().setContentsScale(screenScale());  // drawn at the screen's resolution
        return;
    }
    layer().setContents(shown);
    if (shown) layer().setContentsScale(shown->scale());
}

void ImageView::draw(cairo_t* cr, const Rect&) {
    if (nineSlice_) drawNineSlice(cr, *nineSlice_, bounds(), nineSlice_->capInsets());
}

}  // namespace mixlo
