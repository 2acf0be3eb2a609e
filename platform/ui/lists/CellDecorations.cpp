// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/CellDecorations.h"

#include <cmath>

namespace mixlo {

namespace {
void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

Ref<Color> ownColor(CellGlyph glyph) {
    switch (glyph) {
    case CellGlyph::Chevron:
        return Color::rgba(0.78, 0.78, 0.8);
    case CellGlyph::DeleteMark:
        return Color::rgba(1, 0.231, 0.188);
    case CellGlyph::ReorderGrip:
        return Color::white(0.6);
    default:
        return defaultControlTint();
    }
}
}  // namespace

CellGlyphView::CellGlyphView(CellGlyph glyph) : glyph_(glyph), color_(ownColor(glyph)) {
    setBackgroundColor(Color::clear());
    setContentMode(3);
    setUserInteractionEnabled(glyph == CellGlyph::Info);
}

void CellGlyphView::draw(cairo_t* cr, const Rect&) {
    Point c = bounds().center();
    setColor(cr, *color_);
    cairo_set_line_cap(cr, CAIRO_LINE_CAP_ROUND);
    cairo_set_line_join(cr, CAIRO_LINE_JOIN_ROUND);
    switch (glyph_) {
    case CellGlyph::Chevron:
        cairo_set_line_width(cr, 2);
        cairo_move_to(cr, c.x - 3, c.y - 6.5);
        cairo_line_to(cr, c.x + 3.5, c.y);
        cairo_line_to(cr, c.x - 3, c.y + 6.5);
        cairo_stroke(cr);
        break;
    case CellGlyph::Checkmark:
        cairo_set_line_width(cr, 2.5);
        cairo_move_to(cr, c.x - 7, c.y);
        cairo_line_to(cr, c.x - 2, c.y + 5);
        cairo_line_to(cr, c.x + 7, c.y - 6);
        cairo_stroke(cr);
        break;
    case CellGlyph::Info:
        cairo_set_line_width(cr, 1.5);
        cairo_arc(cr, c.x, c.y, 10, 0, 2 * M_PI);
        cairo_stroke(cr);
        cairo_rectangle(cr, c.x - 1, c.y - 2, 2, 8);
        cairo_fill(cr);
        cairo_arc(cr, c.x, c.y - 5, 1.3, 0, 2 * M_PI);
        cairo_fill(cr);
        break;
    case CellGlyph::DeleteMark:
        cairo_arc(cr, c.x, c.y, 11, 0, 2 * M_PI);
        cairo_fill(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_rectangle(cr, c.x - 6, c.y - 1, 12, 2);
        cairo_fill(cr);
        break;
    case CellGlyph::ReorderGrip:
        for (int k = -1; k <= 1; ++k) cairo_rectangle(cr, c.x - 8, c.y + 5 * k - 0.75, 16, 1.5);
        cairo_fill(cr);
        break;
    }
}

}  // namespace mixlo
