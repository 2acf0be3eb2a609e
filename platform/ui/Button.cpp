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
        .property("backgroundCapInsets", &Button::backgroundCapInsets, &Button::setBackgroundCapInsets)
        .property("contentEdgeInsets", &Button::contentEdgeInsets, &Button::setContentEdgeInsets);
}

Button::Button() {
    setContentMode(3);
    setNeedsDisplay();
}

Button::Button(const Rect& frame) : Button() { setFrame(frame); }

Ref<Button> Button::systemButton() {
    auto button = make<Button>();
    button->titleFollowsTint_ = true;
    button->font_ = Font::systemFont(15);
    return button;
}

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
    if (c) return c;
    return titleFollowsTint_ ? tintColor() : Color::white(1);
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

void Button::setContentEdgeInsets(const EdgeInsets& insets) {
    contentInsets_ = insets;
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

Rect Button::contentRect() const {
    Rect b = bounds();
    const EdgeInsets& in = contentInsets_;
    return {b.minX() + in.left, b.minY() + in.top, b.size.width - in.left - in.right,
            b.size.height - in.top - in.bottom};
}

Rect Button::imageRect() const {
    Ref<Image> image = currentImage();
    if (!image) return {};
    Rect b = contentRect();
    Size content = contentSize(), size = image->size();
    return {b.minX() + (b.size.width - content.width) / 2, b.minY() + (b.size.height - size.height) / 2, size.width,
            size.height};
}

Rect Button::titleRect() const {
    std::string title = currentTitle();
    if (title.empty()) return {};
    Rect b = contentRect();
    Size content = contentSize();
    Rect logical = Text::measure(title, *font_).logical;
    Ref<Image> image = currentImage();
    double x = b.minX() + (b.size.width - content.width) / 2 + (image ? image->size().width : 0);
    return {x, b.minY() + (b.size.height - logical.size.height) / 2, logical.size.width, logical.size.height};
}

Size Button::sizeThatFits(Size) const {
    Size s = contentSize();
    return {s.width + contentInsets_.left + contentInsets_.right,
            s.height + contentInsets_.top + contentInsets_.bottom};
}

void Button::draw(cairo_t* cr, const Rect&) {
    unsigned s = state();
    if (Ref<Image> background = backgroundImageForState(s)) {
        drawNineSlice(cr, *background, bounds(), capInsets_ == EdgeInsets{} ? background->capInsets() : capInsets_);
    }
    if (Ref<Image> image = imageForState(s)) {
        if (image->isTemplate()) image = image->tinted(*tintColor());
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

}  // namespace mixlo
