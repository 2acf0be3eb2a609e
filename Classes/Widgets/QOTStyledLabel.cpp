// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTStyledLabel.h"

#include "platform/ui/TextLayout.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTStyledLabel, View) {
    builder.mainThreadOnly()
        .property(
            "text", [](QOTStyledLabel& l) { return l.text(); }, [](QOTStyledLabel& l, const Value& v) { l.setText(v); })
        .property(
            "alternateText", [](QOTStyledLabel& l) { return l.alternateText(); },
            [](QOTStyledLabel& l, const Value& v) { l.setAlternateText(v); })
        .property(
            "defaultAttributes", [](QOTStyledLabel& l) { return valueFromTextAttributes(l.defaultAttributes()); },
            [](QOTStyledLabel& l, const Value& v) { l.setDefaultAttributes(textAttributesFrom(v)); })
        .property(
            "alternateDefaultAttributes",
            [](QOTStyledLabel& l) { return valueFromTextAttributes(l.alternateDefaultAttributes()); },
            [](QOTStyledLabel& l, const Value& v) { l.setAlternateDefaultAttributes(textAttributesFrom(v)); })
        .property("alternate", &QOTStyledLabel::isAlternate, &QOTStyledLabel::setAlternate)
        .property(
            "textContentMode", [](QOTStyledLabel& l) { return Value(l.textContentMode()); },
            [](QOTStyledLabel& l, const Value& v) { l.setTextContentMode(v.intValue()); });
}

TextAttributes textAttributesFrom(const Value& value) {
    TextAttributes attributes;
    const Dictionary& d = value.dictionaryValue();
    attributes.font = d.get("font").objectAs<Font>();
    attributes.color = d.get("color").objectAs<Color>();
    return attributes;
}

Value valueFromTextAttributes(const TextAttributes& attributes) {
    Dictionary d;
    if (attributes.font) d.set("font", Value(attributes.font));
    if (attributes.color) d.set("color", Value(attributes.color));
    return Value(std::move(d));
}

QOTStyledLabel::QOTStyledLabel() { setOpaque(false); }

QOTStyledLabel::QOTStyledLabel(const Rect& frame) : QOTStyledLabel() { setFrame(frame); }

Ref<AttributedString> QOTStyledLabel::formatText(const Value& text, bool isAlternate) const {
    if (text.isString())
        return AttributedString::withString(text.stringValue(),
                                            isAlternate ? alternateDefaultAttributes_ : defaultAttributes_);
    return text.objectAs<AttributedString>();
}

void QOTStyledLabel::setText(const Value& text) {
    if (text == text_) return;
    text_ = text;
    reformatText();
}

void QOTStyledLabel::reformatText() {
    formattedText_ = formatText(text_, false);
    if (text_.isString()) {
        setAccessibilityValue(text_.stringValue());
    } else {
        Ref<AttributedString> attributed = text_.objectAs<AttributedString>();
        setAccessibilityValue(attributed ? attributed->string() : std::string());
    }
    setNeedsDisplay();
}

void QOTStyledLabel::setAlternateText(const Value& text) {
    if (text == alternateText_) return;
    alternateText_ = text;
    formattedAlternateText_ = formatText(alternateText_, true);
    setNeedsDisplay();
}

void QOTStyledLabel::setAlternate(bool alternate) {
    if (alternate == alternate_) return;
    alternate_ = alternate;
    setNeedsDisplay();
}

void QOTStyledLabel::setShadowOffset(Size offset) {
    shadowOffset_ = offset;
    setNeedsDisplay();
}

void QOTStyledLabel::setTextContentMode(ContentMode mode) {
    textContentMode_ = mode;
    setNeedsDisplay();
}

void QOTStyledLabel::draw(cairo_t* cr, const Rect&) {
    const Ref<AttributedString>& line = alternate_ ? formattedAlternateText_ : formattedText_;
    if (!line || line->string().empty()) return;
    TextLayout layout;
    layout.setSingleParagraph(true);
    layout.setMaximumLines(1);
    layout.setText(line);
    Rect ink = layout.inkRect();
    double baseline = layout.firstBaseline();
    Rect b = bounds();
    double x = b.minX(), top = b.maxY() - baseline;
    switch (textContentMode_) {
    case 4:
    case 5:
    case 6:
        x = b.midX() - ink.midX();
        break;
    case 8:
    case 10:
    case 12:
        x = b.maxX() - ink.maxX();
        break;
    default:
        break;
    }
    switch (textContentMode_) {
    case 4:
    case 7:
    case 8:
        top = b.midY() - ink.midY();
        break;
    case 5:
    case 9:
    case 10:
        top = b.minY() - ink.minY();
        break;
    default:
        break;
    }
    cairo_set_source_rgb(cr, 0, 0, 0);  // runs without a colour
    if (shadowOffset_.width != 0 || shadowOffset_.height != 0) {
        // The line is set once, then shown twice: its shape as the shadow, then itself.
        cairo_push_group(cr);
        layout.draw(cr, {x, top});
        cairo_pattern_t* shape = cairo_pop_group(cr);
        cairo_save(cr);
        cairo_translate(cr, shadowOffset_.width, shadowOffset_.height);
        cairo_set_source_rgba(cr, 0, 0, 0, 1.0 / 3);  // the usual shadow colour
        cairo_mask(cr, shape);
        cairo_restore(cr);
        cairo_set_source(cr, shape);
        cairo_paint(cr);
        cairo_pattern_destroy(shape);
    } else {
        layout.draw(cr, {x, top});
    }
    textBounds_ = {x + ink.minX(), top + ink.minY(), ink.size.width, ink.size.height};
}

}  // namespace mixlo
