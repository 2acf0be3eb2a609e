// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableHeaderView.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

TableHeaderView::TableHeaderView(bool grouped, bool footer)
    : grouped_(grouped), footer_(footer), font_(grouped ? Font::systemFont(13) : Font::boldSystemFont(15)) {
    setUserInteractionEnabled(false);
    setContentMode(3);
    setBackgroundColor(grouped ? Color::clear() : Color::rgba(0.969, 0.969, 0.969));
    layout_.setFont(font_);
}

double TableHeaderView::lineHeight() const { return std::ceil(Text::measure("Ag", *font_).logical.size.height); }

void TableHeaderView::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    layout_.setText(AttributedString::withString(title_));
    setNeedsDisplay();
}

double TableHeaderView::heightFor(const std::string& title, double width) const {
    // Without a title a grouped section still keeps its gap above; a plain one has no band.
    if (title.empty()) return grouped_ && !footer_ ? kGroupedHeight : 0;
    TextLayout measure;
    measure.setFont(font_);
    measure.setWidth(std::max(1.0, width - 2 * kMargin));
    measure.setText(AttributedString::withString(title));
    double extra = (measure.lineCount() - 1) * lineHeight();
    if (!grouped_) return kPlainHeight + extra;
    return footer_ ? lineHeight() * measure.lineCount() + 14 : kGroupedHeight + extra;
}

void TableHeaderView::layoutSubviews() {
    double width = std::max(1.0, bounds().size.width - 2 * kMargin);
    if (width == layout_.width()) return;
    layout_.setWidth(width);
    setNeedsDisplay();
}

void TableHeaderView::draw(cairo_t* cr, const Rect&) {
    if (title_.empty()) return;
    double block = layout_.logicalRect().size.height;
    double h = bounds().size.height;
    // Plain: centred in the band; grouped: a header sits at the bottom, a footer at the top.
    double y = !grouped_ ? (h - block) / 2 : footer_ ? 7 : h - block - 7;
    if (grouped_)
        cairo_set_source_rgb(cr, 0.427, 0.427, 0.447);
    else
        cairo_set_source_rgb(cr, 0, 0, 0);
    layout_.draw(cr, {kMargin, y});
}

}  // namespace mixlo
