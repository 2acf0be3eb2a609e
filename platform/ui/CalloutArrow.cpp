// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/CalloutArrow.h"

#include <cairo.h>

namespace mixlo {

CalloutArrow::CalloutArrow(const Rect& frame, Pointing pointing, Ref<Color> fill)
    : View(frame), pointing_(pointing), fill_(std::move(fill)) {
    setBackgroundColor(Color::clear());
    setUserInteractionEnabled(false);
    setNeedsDisplay();
}

void CalloutArrow::setPointing(Pointing pointing) {
    pointing_ = pointing;
    setNeedsDisplay();
}

void CalloutArrow::setFillColor(Ref<Color> fill) {
    fill_ = std::move(fill);
    setNeedsDisplay();
}

void CalloutArrow::draw(cairo_t* cr, const Rect&) {
    if (!fill_) return;
    const Rect b = bounds();
    const double w = b.size.width, h = b.size.height;
    switch (pointing_) {
    case Pointing::Up:
        cairo_move_to(cr, 0, h), cairo_line_to(cr, w / 2, 0), cairo_line_to(cr, w, h);
        break;
    case Pointing::Down:
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, w / 2, h), cairo_line_to(cr, w, 0);
        break;
    case Pointing::Left:
        cairo_move_to(cr, w, 0), cairo_line_to(cr, 0, h / 2), cairo_line_to(cr, w, h);
        break;
    case Pointing::Right:
        cairo_move_to(cr, 0, 0), cairo_line_to(cr, w, h / 2), cairo_line_to(cr, 0, h);
        break;
    }
    cairo_close_path(cr);
    cairo_set_source_rgba(cr, fill_->red(), fill_->green(), fill_->blue(), fill_->alpha());
    cairo_fill(cr);
}

}  // namespace mixlo
