// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Button.h"

#include <algorithm>
#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(Button, Control) {
    builder.mainThreadOnly()
        .property("titleFont", &Button::titleFont, &Button::setTitleFont)
        .property("currentTitle", &Button::currentTitle)
        .property("currentImage", &Button::currentImage)
        .property("backgroundCapInsets", &Button::backgroundCapInsets, &Button::setBackgroundCapInsets);
}

Button::Button() {
    setContentMode(3);
    setNeedsDisplay();
}

Button::Button(const Rect& frame) : Button() { setFrame(frame); }

void Button::setTitle(std::string title, unsigned state) {
    titles_[state] = std::move(title);
    setNeedsDisplay();
}
std::string Button::titleForState(unsigned state) const { return valueForState(titles_, state); }

void Button::setTitleColor(Ref<Color> color, unsigned state) {
    titleColors_[state] = std::move(color);
    setNeedsDisplay();
}
Ref<Color> Button::titleColorForState(unsigned state) const {
    Ref<Color> c = valueForState(titleColors_, state);
    return c ? c : Color::white(1);
}

void Button::setImage(Ref<Image> image, unsigned state) {
    images_[state] = std::move(image);
    setNeedsDisplay();
}
Ref<Image> Button::imageForState(unsigned state) const { return valueForState(images_, state); }

void Button::setBackgroundImage(Ref<Image> image, unsigned state) {
    backgrounds_[state] = std::move(image);
    setNeedsDisplay();
}
Ref<Image> Button::backgroundImageForState(unsigned state) const { return valueForState(backgrounds_, state); }

void Button::setBackgroundCapInsets(const EdgeInsets& insets) {
    capInsets_ = insets;
    setNeedsDisplay();
}

void Button::setTitleFont(Ref<Font> font) {
    if (!font) return;
    font_ = std::move(font);
    setNeedsDisplay();
}

void Button::setValuesForState(unsigned state, const Dictionary& values) {
    if (const Value* v = values.find("title")) setTitle(v->stringValue(), state);
    if (const Value* v = values.find("titleColor")) setTitleColor(v->objectAs<Color>(), state);
    if (const Value* v = values.find("image")) setImage(v->objectAs<Image>(), state);
    if (const Value* v = values.find("backgroundImage")) setBackgroundImage(v->objectAs<Image>(), state);
}

Size Button::contentSize() const {
    Ref<Image> image = currentImage();
    std::string title = currentTitle();
    Size s;
    if (image) s = image->size();
    if (!title.empty()) {
        Rect logical = Text::measure(title, *font_).logical;
        s.width += logical.size.width;
        s.height = std::max(s.height, logical.size.height);
    }
    return s;
}

Rect Button::imageRect() const {
    Ref<Image> image = currentImage();
    if (!image) return {};
    Rect b = bounds();
    Size content = contentSize(), size = image->size();
    return {b.minX() + (b.size.width - content.width) / 2, b.minY() + (b.size.height - size.height) / 2, size.width,
            size.height};
}

Rect Button::titleRect() const {
    std::string title = currentTitle();
    if (title.empty()) return {};
    Rect b = bounds();
    Size content = contentSize();
    Rect logical = Text::measure(title, *font_).logical;
    Ref<Image> image = currentImage();
    double x = b.minX() + (b.size.width - content.width) / 2 + (image ? image->size().width : 0);
    return {x, b.minY() + (b.size.height - logical.size.height) / 2, logical.size.width, logical.size.height};
}

Size Button::sizeThatFits(Size) const { return contentSize(); }

void Button::draw(cairo_t* cr, const Rect&) {
    unsigned s = state();
    if (Ref<Image> background = backgroundImageForState(s)) drawNineSlice(cr, *background, bounds(), capInsets_);
    if (Ref<Image> image = imageForState(s)) {
        Rect r = imageRect();
        cairo_save(cr);
        cairo_translate(cr, r.minX(), r.minY());
        cairo_scale(cr, 1 / image->scale(), 1 / image->scale());
        cairo_set_source_surface(cr, image->surface(), 0, 0);
        cairo_paint(cr);
        cairo_restore(cr);
    }
    std::string title = titleForState(s);
    if (!title.empty()) {
        Ref<Color> color = titleColorForState(s);
        Rect r = titleRect();
        Rect logical = Text::measure(title, *font_).logical;
        cairo_set_source_rgba(cr, color->red(), color->green(), color->blue(), color->alpha());
        Text::draw(cr, title, *font_, {r.minX() - logical.minX(), r.minY() - logical.minY()});
    }
}

void drawNineSlice(cairo_t* cr, const Image& image, const Rect& dest, const EdgeInsets& caps) {
    if (dest.isEmpty() || !image.surface()) return;
    double scale = image.scale();
    Size size = image.size();
    // Source columns and rows in points, and where each lands.
    const double sx[4] = {0, caps.left, size.width - caps.right, size.width};
    const double sy[4] = {0, caps.top, size.height - caps.bottom, size.height};
    const double dx[4] = {dest.minX(), dest.minX() + caps.left, dest.maxX() - caps.right, dest.maxX()};
    const double dy[4] = {dest.minY(), dest.minY() + caps.top, dest.maxY() - caps.bottom, dest.maxY()};
    for (int row = 0; row < 3; ++row) {
        for (int col = 0; col < 3; ++col) {
            double sw = sx[col + 1] - sx[col], sh = sy[row + 1] - sy[row];
            double dw = dx[col + 1] - dx[col], dh = dy[row + 1] - dy[row];
            if (sw <= 0 || sh <= 0 || dw <= 0 || dh <= 0) continue;
            // Each part samples only its own pixels, so stretched parts do not bleed into each other.
            cairo_surface_t* part = cairo_surface_create_for_rectangle(image.surface(), sx[col] * scale,
                                                                       sy[row] * scale, sw * scale, sh * scale);
            cairo_save(cr);
            cairo_rectangle(cr, dx[col], dy[row], dw, dh);
            cairo_clip(cr);
            cairo_translate(cr, dx[col], dy[row]);
            cairo_scale(cr, dw / sw / scale, dh / sh / scale);
            cairo_set_source_surface(cr, part, 0, 0);
            cairo_pattern_set_extend(cairo_get_source(cr), CAIRO_EXTEND_PAD);
            cairo_paint(cr);
            cairo_restore(cr);
            cairo_surface_destroy(part);
        }
    }
}

}  // namespace mixlo
