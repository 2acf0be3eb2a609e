// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/MXTButton.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTButton, MXTThemeableButton) {
    builder.mainThreadOnly()
        .property(
            "title", [](MXTButton& b) { return Value(b.title()); },
            [](MXTButton& b, const Value& v) { b.setTitle(v.stringValue()); })
        .property(
            "image", [](MXTButton& b) { return Value(b.image()); },
            [](MXTButton& b, const Value& v) { b.setImage(v.objectAs<Image>()); })
        .property(
            "highlightedImage", [](MXTButton& b) { return Value(b.highlightedImage()); },
            [](MXTButton& b, const Value& v) { b.setHighlightedImage(v.objectAs<Image>()); })
        .property(
            "selectedImage", [](MXTButton& b) { return Value(b.selectedImage()); },
            [](MXTButton& b, const Value& v) { b.setSelectedImage(v.objectAs<Image>()); });
}

void MXTButton::setTitle(std::string title) {
    Button::setTitle(std::move(title), ControlStateNormal);
    if (state() != ControlStateNormal) setNeedsLayout();
}

}  // namespace mixlo
