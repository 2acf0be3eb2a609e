// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaDetailsView.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/AttributedString.h"
#include "platform/ui/TextLayout.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaDetailsView, View) {
    using V = PVMediaDetailsView;
    builder.mainThreadOnly()
        .property("selected", &V::isSelected, &V::setSelected)
        .property("highlighted", &V::isHighlighted, &V::setHighlighted)
        .property("enabled", &V::isEnabled, &V::setEnabled)
        .property("drawBackground", &V::drawBackground, &V::setDrawBackground)
        .property("drawTextShadow", &V::drawTextShadow, &V::setDrawTextShadow)
        .property("highlightedColor", &V::highlightedColor, &V::setHighlightedColor)
        .property("titleColor", &V::titleColor, &V::setTitleColor)
        .property("titleFont", &V::titleFont, &V::setTitleFont)
        .property("textShadowColor", &V::textShadowColor, &V::setTextShadowColor)
        .property("backgroundFillColor", &V::backgroundFillColor, &V::setBackgroundFillColor)
        .property("insetColor", &V::insetColor, &V::setInsetColor)
        .property("disabledColor", &V::disabledColor, &V::setDisabledColor);
}

void PVMediaDetailsView::setSelected(bool selected) {
    setAndNotify(selected_, selected, "selected");
    setNeedsDisplay();
}

void PVMediaDetailsView::setHighlighted(bool highlighted) {
    setAndNotify(highlighted_, highlighted, "highlighted");
    setNeedsDisplay();
}

void PVMediaDetailsView::setHighlightedColor(Ref<Color> color) {
    setAndNotify(highlightedColor_, std::move(color), "highlightedColor");
    setNeedsDisplay();
}

void PVMediaDetailsView::setTitleColor(Ref<Color> color) {
    setAndNotify(titleColor_, std::move(color), "titleColor");
    setNeedsDisplay();
}

void PVMediaDetailsView::setBackgroundFillColor(Ref<Color> color) {
    setAndNotify(backgroundFillColor_, std::move(color), "backgroundFillColor");
    setNeedsDisplay();
}

void PVMediaDetailsView::setStyles(const Dictionary& styles) {
    for (const auto& [key, value] : styles) setValueForKey(value, key);
}

Ref<Color> PVMediaDetailsView::colorForRun(const Ref<Color>& element, const Ref<Color>& extra, bool extraHolds) const {
    if ((selected_ || highlighted_) && highlightedColor_) return highlightedColor_;
    if (!enabled_ && disabledColor_) return disabledColor_;
    if (extraHolds && extra) return extra;
    return element ? element : Color::white(0);
}

namespace {

TextLayout& layoutFor(std::string_view text, const Ref<Font>& font, double width) {
    // One layout reused by every row: drawing is on the main thread only.
    static TextLayout layout;
    layout.setText(AttributedString::withString(text));
    layout.setFont(font ? font : Font::systemFont(17));
    layout.setWidth(width);
    layout.setMaximumLines(1);
    layout.setLineBreakMode(LineBreakMode::TruncateTail);
    layout.setSingleParagraph(true);
    return layout;
}

}  // namespace

Rect PVMediaDetailsView::measure(const Run& run, Size slot) {
    const Rect logical = layoutFor(run.text, run.font, std::max(slot.width, 0.0)).logicalRect();
    return {0, 0, std::min(logical.size.width, std::max(slot.width, 0.0)), logical.size.height};
}

void PVMediaDetailsView::drawRun(cairo_t* cr, const Run& run, const Rect& box) {
    if (run.text.empty() || box.size.width <= 0) return;
    const TextLayout& layout = layoutFor(run.text, run.font, box.size.width);
    const Color& c = *run.color;
    cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
    layout.draw(cr, box.origin);
}

void PVMediaDetailsView::drawImage(cairo_t* cr, const Image& image, const Rect& r, double alpha) {
    if (r.size.width <= 0 || r.size.height <= 0 || image.size().width <= 0 || image.size().height <= 0) return;
    cairo_save(cr);
    cairo_translate(cr, r.minX(), r.minY());
    cairo_scale(cr, r.size.width / image.size().width / image.scale(),
                r.size.height / image.size().height / image.scale());
    cairo_set_source_surface(cr, image.surface(), 0, 0);
    cairo_paint_with_alpha(cr, alpha);
    cairo_restore(cr);
}

void PVMediaDetailsView::drawBackgroundFill(cairo_t* cr) const {
    if (highlighted_ || selected_ || !drawBackground_ || !backgroundFillColor_) return;
    auto fill = [cr](const Color& c, const Rect& r) {
        cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha());
        cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
    };
    fill(*backgroundFillColor_, bounds());
    fill(insetColor_ ? *insetColor_ : *backgroundFillColor_, {0, 0, frame().size.width, 1});
}

void PVMediaDetailsView::draw(cairo_t* cr, const Rect&) {
    drawBackgroundFill(cr);
    const Size size = bounds().size;
    const Run title{title_, titleFont_, colorForRun(titleColor_)};
    Rect box = measure(title, {size.width - 10, size.height});
    box.origin = {5, std::floor((size.height - box.size.height) * 0.5)};
    drawRun(cr, title, box);
}

}  // namespace mixlo
