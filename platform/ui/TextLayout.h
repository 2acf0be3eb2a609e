// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cairo.h>
#include <pango/pango.h>

#include <cstdint>

#include "platform/ui/AttributedString.h"
#include "platform/ui/Geometry.h"

namespace mixlo {

// How lines break and what happens to text that does not fit.
enum class LineBreakMode : std::int32_t {
    WordWrap = 0,  // at word boundaries (within a word when it alone is too wide)
    CharWrap = 1,
    Clip = 2,  // one line per paragraph, cut at the width
    TruncateHead = 3,
    TruncateTail = 4,
    TruncateMiddle = 5,
};

// Attributed text laid out with Pango in the project's text context. The
// Pango layout is made on first use and kept until the text, the font, the
// width or the line options change. Main thread only.
class TextLayout {
public:
    TextLayout() = default;
    ~TextLayout();
    TextLayout(const TextLayout&) = delete;
    TextLayout& operator=(const TextLayout&) = delete;

    void setText(Ref<AttributedString> text);  // null: none
    const Ref<AttributedString>& text() const { return text_; }
    void setFont(Ref<Font> font);  // for runs without their own
    // The width lines wrap, truncate or align in; <= 0: unbounded.
    void setWidth(double width);
    double width() const { return width_; }
    void setMaximumLines(int lines);  // 0: any number
    void setLineBreakMode(LineBreakMode mode);
    // Newlines are drawn as text, not as paragraph breaks.
    void setSingleParagraph(bool on);

    PangoLayout* pangoLayout() const;
    int lineCount() const;  // the lines shown (at most the maximum)
    // The logical box of the lines shown, from the layout's top-left corner.
    Rect logicalRect() const;
    Rect inkRect() const;
    // Baselines of the first and the last line shown, from the top.
    double firstBaseline() const;
    double lastBaseline() const;

    // Draws the lines shown with the layout's top-left corner at `origin`.
    // Runs without a colour use the context's current source. Records its
    // runs when a text-run recorder is attached.
    void draw(cairo_t* cr, Point origin) const;

private:
    void invalidate();
    double alignmentOffset(double lineWidth) const;  // for clipped lines, which Pango does not align

    Ref<AttributedString> text_;
    Ref<Font> font_ = Font::systemFont(17);
    double width_ = 0;
    int maximumLines_ = 0;
    LineBreakMode mode_ = LineBreakMode::WordWrap;
    bool singleParagraph_ = false;
    mutable PangoLayout* layout_ = nullptr;
};

}  // namespace mixlo
