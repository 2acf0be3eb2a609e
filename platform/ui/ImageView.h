// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// Shows an image (or its highlighted image while highlighted) under the
// view's content mode; a resizable image is stretched in nine parts over
// the bounds, a template image shows in the tint. Not interactive unless asked.
class ImageView : public View {
    MIXLO_OBJECT(ImageView)
public:
    ImageView();
    explicit ImageView(Ref<Image> image);

    Ref<Image> image() const { return image_; }
    void setImage(Ref<Image> image);
    Ref<Image> highlightedImage() const { return highlightedImage_; }
    void setHighlightedImage(Ref<Image> image);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    // The image's size in points.
    Size sizeThatFits(Size size) const override;
    void tintColorDidChange() override { show(); }
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    void show();
    Ref<Image> image_, highlightedImage_;
    Ref<Image> nineSlice_;  // drawn instead of shown as contents
    bool highlighted_ = false;
};

}  // namespace mixlo
