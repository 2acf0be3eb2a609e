// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Control.h"

namespace mixlo {

// The small drawn marks of a table cell, each in its own view.
enum class CellGlyph { Chevron, Checkmark, Info, DeleteMark, ReorderGrip };

// Draws one glyph centred in its bounds, in the glyph's own colour. Touches
// pass through unless it is a detail button.
class CellGlyphView : public Control {
public:
    explicit CellGlyphView(CellGlyph glyph);

    CellGlyph glyph() const { return glyph_; }
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    CellGlyph glyph_;
    Ref<Color> color_;
};

}  // namespace mixlo
