// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Label.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(Label, View) {
    builder.mainThreadOnly()
        .property("text", &Label::text, &Label::setText)
        .property("font", &Label::font, &Label::setFont)
        .property("textColor", &Label::textColor, &Label::setTextColor)
        .property("highlightedTextColor", &Label::highlightedTextColor, &Label::setHighlightedTextColor)
        .property("highlighted", &Label::isHighlighted, &Label::setHighlighted)
        .property(
            "textAlignment", [](Label& l) { return Value(static_cast<std::int32_t>(l.textAlignment())); },
            [](Label& l, const Value& v) {
                l.setTextAlignment(static_cast<TextAlignment>(std::clamp(v.intValue(), 0, 2)));
            });
}

Label::Label() {
    setUserInteractionEnabled(false);
    setContentMode(3);  // redraw when resized
}

Label::Label(const Rect& frame) : Label() { setFrame(frame); }

void Label::setText(std::string text) {
    if (text == text_) return;
    text_ = std::move(text);
    setNeedsDisplay();
}

void Label::setFont(Ref<Font> font) {
    if (!font) return;
    font_ = std::move(font);
    setNeedsDisplay();
}

void Label::setTextColor(Ref<Color> color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setHighlightedTextColor(Ref<Color> color) {
    highlightedTextColor_ = std::move(color);
    setNeedsDisplay();
}

void Label::setHighlighted(bool on) {
    if (on == highlighted_) return;
    highlighted_ = on;
    setNeedsDisplay();
}

void Label::setTextAlignment(TextAlignment alignment) {
    alignment_ = alignment;
    setNeedsDisplay();
}

TextExtents Label::textExtents() const { return Text::measure(text_, *font_); }

Size Label::sizeThatFits(Size) const {
    Rect logical = textExtents().logical;
    return {std::ceil(logical.size.width), std::ceil(logical.size.height)};
}

void Label::draw(cairo_t* cr, const Rect&) {
    if (text_.empty()) return;
    const Ref<Color>& color = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
    if (!color) return;
    Rect b = bounds();
    Rect logical = textExtents().logical;
    double x = b.minX() - logical.minX();
    if (alignment_ == TextAlignment::Center) x += (b.size.width - logical.size.width) / 2;
    if (alignment_ == TextAlignment::Right) x += b.size.width - logical.size.width;
    double y = b.minY() + (b.size.height - logical.size.height) / 2 - logical.minY();
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    Text::draw(cr, text_, *font_, {x, y});
}

}  // namespace mixlo
