// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTButton.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// A themeable button whose image sits right of its title, with an optional
// second image (shown, with an image) left of the title: the three are
// centred where the title and image were, with equal gaps, on whole points.
// Main thread only.
class MXTRightImageButton : public MXTButton {
    MIXLO_OBJECT(MXTRightImageButton)
public:
    MXTRightImageButton();

    const Ref<ImageView>& leftImageView() const { return leftImageView_; }

    Rect imageRect() const override;
    Rect titleRect() const override;
    void layoutSubviews() override;

private:
    struct Layout {
        Rect title, image, left;
    };
    // The kit's layout with image and title swapped; none without an image.
    std::optional<Layout> layout() const;

    Ref<ImageView> leftImageView_;
};

}  // namespace mixlo
