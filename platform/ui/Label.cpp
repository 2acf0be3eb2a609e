// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Label.h"

#include <pango/pango.h>

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(Label, View) {
    builder.mainThreadOnly()
        .property("text", &Label::text, &Label::setText)
        .property("attributedText", &Label::attributedText, &Label::setAttributedText)
        .property("font", &Label::font, &Label::setFont)
        .property("textColor", &Label::textColor, &Label::setTextColor)
        .property("highlightedTextColor", &Label::highlightedTextColor, &Label::setHighlightedTextColor)
        .property("highlighted", &Label::isHighlighted, &Label::setHighlighted)
        .property(
            "textAlignment", [](Label& l) { return Value(static_cast<std::int32_t>(l.textAlignment())); },
            [](Label& l, const Value& v) {
                l.setTextAlignment(static_cast<TextAlignment>(std::clamp(v.intValue(), 0, 2)));
            })
        .property("numberOfLines", &Label::numberOfLines, &Label::setNumberOfLines)
        .property(
            "lineBreakMode", [](Label& l) { return Value(static_cast<std::int32_t>(l.lineBreakMode())); },
            [](Label& l, const Value& v) {
                l.setLineBreakMode(static_cast<LineBreakMode>(std::clamp(v.intValue(), 0, 5)));
            })
        .property("firstBaseline", &Label::firstBaseline)
        .property("lastBaseline", &Label::lastBaseline);
}

Label::Label() {
    setUserInteractionEnabled(false);
    setContentMode(3);  // redraw when resized
    textChanged();
}

Label::Label(const Rect& frame) : Label() { setFrame(frame); }

Ref<AttributedString> Label::attributedText() const {
    if (attributed_) return attributed_;
    TextAttributes plain;
    plain.font = font_;
    plain.alignment = alignment_;
    return AttributedString::withString(text_, std::move(plain));
}

void Label::textChanged() {
    layout_.setText(attributedText());
    setNeedsDisplay();
}

void Label::setText(std::string text) {
    if (text == text_ && !attributed_) return;
    text_ = std::move(text);
    attributed_ = nullptr;
    textChanged();
}

void Label::setAttributedText(Ref<AttributedString> text) {
    attributed_ = std::move(text);
    text_ = attributed_ ? attributed_->string() : std::string();
    textChanged();
}

void Label::setFont(Ref<Font> font) {
    if (!font || font == font_) return;
    font_ = std::move(font);
    layout_.setFont(font_);
    if (!attributed_) textChanged();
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
    if (alignment == alignment_) return;
    alignment_ = alignment;
    if (!attributed_) textChanged();
}

void Label::setNumberOfLines(int lines) {
    numberOfLines_ = std::max(0, lines);
    setNeedsDisplay();
}

void Label::setLineBreakMode(LineBreakMode mode) {
    lineBreakMode_ = mode;
    setNeedsDisplay();
}

void Label::configure(TextLayout& layout, double width) const {
    layout.setFont(font_);
    layout.setMaximumLines(numberOfLines_);
    layout.setLineBreakMode(lineBreakMode_);
    layout.setWidth(width);
}

const TextLayout& Label::textLayout() const {
    configure(layout_, bounds().size.width);
    return layout_;
}

TextExtents Label::textExtents() const {
    const TextLayout& layout = textLayout();
    return {layout.logicalRect(), layout.inkRect()};
}

Point Label::textOrigin() const {
    Rect b = bounds();
    Rect logical = textLayout().logicalRect();
    return {b.minX(), b.minY() + (b.size.height - logical.size.height) / 2 - logical.minY()};
}

double Label::firstBaseline() const { return textOrigin().y + textLayout().firstBaseline(); }

double Label::lastBaseline() const { return textOrigin().y + textLayout().lastBaseline(); }

std::string Label::linkAtPoint(Point p) const {
    Point origin = textOrigin();
    int index = 0, trailing = 0;
    if (!pango_layout_xy_to_index(textLayout().pangoLayout(), static_cast<int>((p.x - origin.x) * PANGO_SCALE),
                                  static_cast<int>((p.y - origin.y) * PANGO_SCALE), &index, &trailing)) {
        return {};
    }
    const auto* run = layout_.text() ? layout_.text()->runAt(static_cast<std::size_t>(index)) : nullptr;
    return run ? run->attributes.link : std::string();
}

Size Label::sizeThatFits(Size size) const {
    TextLayout measure;
    measure.setText(layout_.text());
    configure(measure, numberOfLines_ == 1 ? 0 : size.width);
    Rect logical = measure.logicalRect();
    return {std::ceil(logical.size.width), std::ceil(logical.size.height)};
}

void Label::draw(cairo_t* cr, const Rect&) {
    if (text_.empty()) return;
    const Ref<Color>& color = highlighted_ && highlightedTextColor_ ? highlightedTextColor_ : textColor_;
    if (!color) return;
    cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
    textLayout().draw(cr, textOrigin());
}

}  // namespace mixlo
