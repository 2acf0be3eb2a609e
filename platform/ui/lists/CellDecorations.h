// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Control.h"

namespace mixlo {

// The small drawn marks of a table cell, each in its own view.
enum class CellGlyph { Chevron, Checkmark, Info, DeleteMark, ReorderGrip };

// Draws one glyph centred in its bounds, in its tint (the glyph's own colour
// when none is set). Touches pass through unless it is a detail button.
class CellGlyphView : public Control {
public:
    explicit CellGlyphView(CellGlyph glyph);

    CellGlyph glyph() const { return glyph_; }
    void setTint(Ref<Color> tint);
    void draw(cairo_t* cr, const Rect& rect) override;

private:
    CellGlyph glyph_;
    Ref<Color> tint_;
};

}  // namespace mixlo
