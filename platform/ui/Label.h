// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Font.h"
#include "platform/ui/TextLayout.h"
#include "platform/ui/View.h"

namespace mixlo {

// Text in up to `numberOfLines` lines (0: as many as it takes) across the
// bounds' width, wrapped or truncated with "…" by the line break mode, the
// lines' box centred vertically. Plain text takes the label's font, colour
// and alignment; attributed text carries its own, the label's filling in
// what a run leaves out. The Pango layout is kept until the text, the font
// or the width change. Not interactive.
class Label : public View {
    MIXLO_OBJECT(Label)
public:
    Label();
    explicit Label(const Rect& frame);

    const std::string& text() const { return text_; }
    void setText(std::string text);  // replaces attributed text
    // The attributed text set, else the plain text with the label's attributes.
    Ref<AttributedString> attributedText() const;
    void setAttributedText(Ref<AttributedString> text);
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
    int numberOfLines() const { return numberOfLines_; }
    void setNumberOfLines(int lines);
    LineBreakMode lineBreakMode() const { return lineBreakMode_; }
    void setLineBreakMode(LineBreakMode mode);

    // Of the lines shown, in the layout's own coordinates.
    TextExtents textExtents() const;
    // Baselines of the first and last lines shown, in bounds coordinates.
    double firstBaseline() const;
    double lastBaseline() const;
    // The link under a point in bounds coordinates, or empty.
    std::string linkAtPoint(Point p) const;
    const TextLayout& textLayout() const;  // laid out at the bounds' width

    // One line is as wide as its text; more wrap within the given width.
    Size sizeThatFits(Size size) const override;
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    void textChanged();
    Point textOrigin() const;  // the layout's top-left corner in the bounds
    void configure(TextLayout& layout, double width) const;

    std::string text_;
    Ref<AttributedString> attributed_;
    Ref<Font> font_ = Font::systemFont(17);
    Ref<Color> textColor_ = Color::rgba(0, 0, 0);
    Ref<Color> highlightedTextColor_;
    bool highlighted_ = false;
    TextAlignment alignment_ = TextAlignment::Left;
    int numberOfLines_ = 1;
    LineBreakMode lineBreakMode_ = LineBreakMode::TruncateTail;
    mutable TextLayout layout_;
};

}  // namespace mixlo
