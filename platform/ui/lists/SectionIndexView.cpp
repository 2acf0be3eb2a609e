// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/SectionIndexView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Control.h"

namespace mixlo {

SectionIndexView::SectionIndexView(std::function<void(int)> picked) : picked_(std::move(picked)) {
    setContentMode(3);
    setBackgroundColor(Color::clear());
}

void SectionIndexView::setTitles(std::vector<std::string> titles) {
    titles_ = std::move(titles);
    setNeedsDisplay();
}

double SectionIndexView::top() const { return (bounds().size.height - kLineHeight * titles_.size()) / 2; }

Point SectionIndexView::centerOfTitle(int index) const {
    return {bounds().size.width / 2, top() + kLineHeight * (index + 0.5)};
}

int SectionIndexView::indexAt(double y) const {
    if (titles_.empty()) return -1;
    return std::clamp(int(std::floor((y - top()) / kLineHeight)), 0, int(titles_.size()) - 1);
}

void SectionIndexView::draw(cairo_t* cr, const Rect&) {
    Ref<Color> tint = defaultControlTint();
    cairo_set_source_rgba(cr, tint->red(), tint->green(), tint->blue(), tint->alpha());
    for (std::size_t i = 0; i < titles_.size(); ++i) {
        TextExtents e = Text::measure(titles_[i], *font_);
        Point c = centerOfTitle(int(i));
        Text::draw(cr, titles_[i], *font_, {c.x - e.logical.size.width / 2, c.y - e.logical.size.height / 2});
    }
}

void SectionIndexView::pick(const Touches& touches) {
    if (touches.empty()) return;
    int index = indexAt(touches.front()->locationInView(this).y);
    if (index < 0 || index == last_) return;
    last_ = index;
    picked_(index);
}

void SectionIndexView::touchesBegan(const Touches& touches, const TouchEvent&) {
    last_ = -1;
    pick(touches);
}

void SectionIndexView::touchesMoved(const Touches& touches, const TouchEvent&) { pick(touches); }

}  // namespace mixlo
