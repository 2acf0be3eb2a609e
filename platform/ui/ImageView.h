// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/View.h"

namespace mixlo {

// Shows an image (or its highlighted image while highlighted) under the
// view's content mode. Not interactive unless asked.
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

private:
    void show();
    Ref<Image> image_, highlightedImage_;
    bool highlighted_ = false;
};

}  // namespace mixlo
