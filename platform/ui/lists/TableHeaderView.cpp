// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableHeaderView.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

std::vector<std::string> wrapText(const std::string& text, const Font& font, double width) {
    std::vector<std::string> lines;
    std::size_t start = 0;
    while (start <= text.size()) {
        std::size_t end = text.find('\n', start);
        if (end == std::string::npos) end = text.size();
        std::string paragraph = text.substr(start, end - start);
        std::string line;
        std::size_t at = 0;
        while (at < paragraph.size()) {
            std::size_t space = paragraph.find(' ', at);
            if (space == std::string::npos) space = paragraph.size();
            std::string word = paragraph.substr(at, space - at);
            at = space + 1;
            if (word.empty()) continue;
            std::string candidate = line.empty() ? word : line + " " + word;
            if (!line.empty() && Text::measure(candidate, font).logical.size.width > width) {
                lines.push_back(line);
                line = word;
            } else {
                line = candidate;
            }
        }
        if (!line.empty() || paragraph.empty()) lines.push_back(line);
        start = end + 1;
    }
    while (!lines.empty() && lines.back().empty()) lines.pop_back();
    return lines;
}

TableHeaderView::TableHeaderView(bool grouped, bool footer)
    : grouped_(grouped), footer_(footer), font_(grouped ? Font::systemFont(13) : Font::boldSystemFont(15)) {
    setUserInteractionEnabled(false);
    setContentMode(3);
    setBackgroundColor(grouped ? Color::clear() : Color::rgba(0.969, 0.969, 0.969));
}

double TableHeaderView::lineHeight() const { return std::ceil(Text::measure("Ag", *font_).logical.size.height); }

void TableHeaderView::setTitle(std::string title) {
    if (title == title_) return;
    title_ = std::move(title);
    linesWidth_ = -1;
    setNeedsLayout();
    setNeedsDisplay();
}

double TableHeaderView::heightFor(const std::string& title, double width) const {
    std::size_t n = wrapText(title, *font_, width - 2 * kMargin).size();
    // Without a title a grouped section still keeps its gap above; a plain one has no band.
    if (n == 0) return grouped_ && !footer_ ? kGroupedHeight : 0;
    double extra = (n - 1) * lineHeight();
    if (!grouped_) return kPlainHeight + extra;
    return footer_ ? lineHeight() * n + 14 : kGroupedHeight + extra;
}

void TableHeaderView::layoutSubviews() {
    double width = bounds().size.width - 2 * kMargin;
    if (width == linesWidth_) return;
    linesWidth_ = width;
    lines_ = wrapText(title_, *font_, width);
    setNeedsDisplay();
}

void TableHeaderView::draw(cairo_t* cr, const Rect& rect) {
    View::draw(cr, rect);
    if (lines_.empty()) return;
    double lh = lineHeight();
    double block = lh * lines_.size();
    double h = bounds().size.height;
    // Plain: centred in the band; grouped: a header sits at the bottom, a footer at the top.
    double y = !grouped_ ? (h - block) / 2 : footer_ ? 7 : h - block - 7;
    if (grouped_)
        cairo_set_source_rgb(cr, 0.427, 0.427, 0.447);
    else
        cairo_set_source_rgb(cr, 0, 0, 0);
    for (const std::string& line : lines_) {
        Text::draw(cr, line, *font_, {kMargin, y});
        y += lh;
    }
}

}  // namespace mixlo
