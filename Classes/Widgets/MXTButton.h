// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTThemeableButton.h"

namespace mixlo {

// A themeable button whose title and images are properties, each the
// platform button's value for one state (title and image: normal;
// highlightedImage: highlighted; selectedImage: selected). Main thread only.
class MXTButton : public MXTThemeableButton {
    MIXLO_OBJECT(MXTButton)
public:
    MXTButton() = default;
    explicit MXTButton(const Rect& frame) : MXTThemeableButton(frame) {}

    std::string title() const { return titleForState(ControlStateNormal); }
    // Out of the normal state the shown title is laid out again.
    void setTitle(std::string title);
    Ref<Image> image() const { return imageForState(ControlStateNormal); }
    void setImage(Ref<Image> image) { Button::setImage(std::move(image), ControlStateNormal); }
    Ref<Image> highlightedImage() const { return imageForState(ControlStateHighlighted); }
    void setHighlightedImage(Ref<Image> image) { Button::setImage(std::move(image), ControlStateHighlighted); }
    Ref<Image> selectedImage() const { return imageForState(ControlStateSelected); }
    void setSelectedImage(Ref<Image> image) { Button::setImage(std::move(image), ControlStateSelected); }
};

}  // namespace mixlo
