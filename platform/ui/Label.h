// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/View.h"

namespace mixlo {

// One line of text: its line box centred vertically, placed horizontally by
// the alignment. Not interactive.
class Label : public View {
    MIXLO_OBJECT(Label)
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);
    Ref<Font> font() const { return font_; }
    void setFont(Ref<Font> font);
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    Ref<Color> highlightedTextColor() const { return highlightedTextColor_; }
    void setHighlightedTextColor(Ref<Color> color);
    bool isHighlighted() const { return highlighted_; }
    void setHighlighted(bool on);
    TextAlignment textAlignment() const { return alignment_; }
    void setTextAlignment(TextAlignment alignment);

    TextExtents textExtents() const;  // of the current text and font
    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    std::string text_;
    Ref<Font> font_ = Font::systemFont(17);
    Ref<Color> textColor_ = Color::rgba(0, 0, 0);
    Ref<Color> highlightedTextColor_;
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
};

}  // namespace mixlo
