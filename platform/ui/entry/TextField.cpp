// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/TextField.h"

#include <algorithm>
#include <cmath>

#include "platform/ui/Utf8.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TextField, Control) {
    builder.mainThreadOnly()
        .property("text", &TextField::text, &TextField::setText)
        .property("placeholder", &TextField::placeholder, &TextField::setPlaceholder)
        .property("font", &TextField::font, &TextField::setFont)
        .property("textColor", &TextField::textColor, &TextField::setTextColor)
        .property("tintColor", &TextField::tintColor, &TextField::setTintColor)
        .property(
            "borderStyle", [](TextField& f) { return Value(static_cast<std::int32_t>(f.borderStyle())); },
            [](TextField& f, const Value& v) {
                f.setBorderStyle(static_cast<TextBorderStyle>(std::clamp(v.intValue(), 0, 3)));
            })
        .property(
            "clearButtonMode", [](TextField& f) { return Value(static_cast<std::int32_t>(f.clearButtonMode())); },
            [](TextField& f, const Value& v) {
                f.setClearButtonMode(static_cast<TextFieldViewMode>(std::clamp(v.intValue(), 0, 3)));
            })
        .property("editing", &TextField::isEditing);
}

namespace {

constexpr double kRoundedRectInset = 7;  // points between the border and the text
constexpr double kBorderInset = 4;
constexpr double kClearButtonGap = 4;
constexpr double kUnderlineGap = 2;  // below the baseline

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

TextField::TextField() { setContentMode(3); }

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

TextField::~TextField() {
    if (blink_) blink_->invalidate();
}

// ---- properties

void TextField::setText(std::string text) {
    editable_.setText(text);
    scrollToCaret();
    updateInputRect();
    setNeedsDisplay();
}

void TextField::setPlaceholder(std::string placeholder) {
    placeholder_ = validUtf8(placeholder);
    setNeedsDisplay();
}

void TextField::setFont(Ref<Font> font) {
    if (!font) return;
    editable_.setFont(std::move(font));
    scrollToCaret();
    setNeedsDisplay();
}

void TextField::setTextColor(Ref<Color> color) {
    textColor_ = std::move(color);
    setNeedsDisplay();
}

void TextField::setTintColor(Ref<Color> color) {
    tint_ = color ? std::move(color) : defaultControlTint();
    setNeedsDisplay();
}

void TextField::setBorderStyle(TextBorderStyle style) {
    borderStyle_ = style;
    scrollToCaret();
    setNeedsDisplay();
}

void TextField::setClearButtonMode(TextFieldViewMode mode) {
    clearButtonMode_ = mode;
    scrollToCaret();
    setNeedsDisplay();
}

void TextField::setSelection(std::size_t start, std::size_t end) {
    if (editable_.setSelection(start, end)) changed(false);
}

void TextField::setFrame(const Rect& frame) {
    Control::setFrame(frame);
    scrollToCaret();
    updateInputRect();
}

void TextField::didMoveToWindow() { updateBlinking(); }

// ---- geometry

Rect TextField::textRect() const {
    Rect b = bounds();
    double inset = borderStyle_ == TextBorderStyle::None          ? 0
                   : borderStyle_ == TextBorderStyle::RoundedRect ? kRoundedRectInset
                                                                  : kBorderInset;
    double left = b.minX() + inset, right = b.maxX() - inset;
    if (isClearButtonShown()) right = clearButtonRect().minX() - kClearButtonGap;
    return {left, b.minY(), std::max(0.0, right - left), b.size.height};
}

Rect TextField::clearButtonRect() const {
    Rect b = bounds();
    double size = std::min(kClearButtonSize, b.size.height);
    double inset = borderStyle_ == TextBorderStyle::None ? 0 : kBorderInset + 2;
    return {b.maxX() - inset - size, b.minY() + (b.size.height - size) / 2, size, size};
}

bool TextField::isClearButtonShown() const {
    if (text().empty()) return false;
    switch (clearButtonMode_) {
    case TextFieldViewMode::Never:
        return false;
    case TextFieldViewMode::WhileEditing:
        return editing_;
    case TextFieldViewMode::UnlessEditing:
        return !editing_;
    case TextFieldViewMode::Always:
        return true;
    }
    return false;
}

Point TextField::textOrigin() const {
    Rect r = textRect();
    Rect logical = editable_.logicalRect();
    return {r.minX() - scrollX_ - logical.minX(),
            r.minY() + (r.size.height - logical.size.height) / 2 - logical.minY()};
}

Rect TextField::caretRect() const {
    Point o = textOrigin();
    Rect logical = editable_.logicalRect();
    // Whole pixels, so the caret is crisp; its middle stays within half a pixel of the cursor.
    double scale = window() ? window()->scale() : contentScaleFactor();
    double left = std::round((o.x + editable_.cursorX(editable_.shownCaret()) - kCaretWidth / 2) * scale) / scale;
    return {left, o.y + logical.minY(), kCaretWidth, logical.size.height};
}

bool TextField::isCaretShown() const {
    return editing_ && caretOn_ && window() && window()->isActive() && !editable_.hasSelection();
}

// ---- editing

void TextField::apply(EditableText::Change change) {
    switch (change) {
    case EditableText::Change::Ignored:
    case EditableText::Change::None:
        break;
    case EditableText::Change::Selection:
        changed(false);
        break;
    case EditableText::Change::Text:
        changed(true);
        break;
    case EditableText::Change::Return:
        returnPressed();
        break;
    }
}

void TextField::changed(bool textChanged) {
    caretOn_ = true;
    if (blink_) blink_->setFireTime(RunLoop::main().clock().now() + kBlinkInterval);
    scrollToCaret();
    updateInputRect();
    setNeedsDisplay();
    if (textChanged) sendActionsForControlEvents(ControlEventEditingChanged);
}

void TextField::scrollToCaret() {
    const double width = textRect().size.width;
    const double textWidth = editable_.logicalRect().size.width;
    if (textWidth + kCaretWidth <= width) {
        scrollX_ = 0;
        return;
    }
    const double x = editable_.cursorX(editable_.shownCaret());
    if (x - scrollX_ > width - kCaretWidth) scrollX_ = x - width + kCaretWidth;
    if (x - scrollX_ < 0) scrollX_ = x;
    scrollX_ = std::clamp(scrollX_, 0.0, textWidth + kCaretWidth - width);
}

void TextField::insertText(const std::string& text) {
    if (!editing_) return;
    apply(editable_.insert(text));
}

void TextField::setMarkedText(const std::string& text, int start, int) {
    if (!editing_) return;
    apply(editable_.setMarked(text, start));
}

bool TextField::keyDown(const KeyEvent& event) {
    if (!editing_) return false;
    Ref<TextField> keep(this);
    const EditableText::Change change = editable_.key(event);
    apply(change);
    return change != EditableText::Change::Ignored;
}

void TextField::returnPressed() {
    if (delegate_ && !delegate_->textFieldShouldReturn(*this)) return;
    sendActionsForControlEvents(ControlEventEditingDidEndOnExit);
    resignFirstResponder();
}

// ---- focus

void TextField::focusDidChange() {
    Ref<TextField> keep(this);
    const bool focused = isFirstResponder();
    const bool began = focused && !editing_, ended = !focused && editing_;
    editing_ = focused;
    // An unfinished composition goes with the focus.
    if (ended) editable_.endEditing();
    caretOn_ = true;
    updateBlinking();
    scrollToCaret();
    updateInputRect();
    setNeedsDisplay();
    if (began) sendActionsForControlEvents(ControlEventEditingDidBegin);
    if (ended) sendActionsForControlEvents(ControlEventEditingDidEnd);
}

void TextField::updateBlinking() {
    const bool blinks = editing_ && window() && window()->isActive();
    if (blinks && !blink_) {
        caretOn_ = true;
        WeakRef<TextField> weak(this);
        blink_ = Timer::scheduledTimer(kBlinkInterval, true, [weak](Timer&) {
            if (Ref<TextField> field = weak.lock()) {
                field->caretOn_ = !field->caretOn_;
                field->setNeedsDisplay();
            }
        });
    } else if (!blinks && blink_) {
        blink_->invalidate();
        blink_ = nullptr;
    }
}

void TextField::updateInputRect() {
    if (Window* w = window(); w && editing_) w->setTextInputRect(convertRect(caretRect(), nullptr));
}

// ---- touches

bool TextField::beginTracking(Touch& touch, const TouchEvent&) {
    Ref<TextField> keep(this);
    Point p = touch.locationInView(this);
    trackingClear_ = isClearButtonShown() && clearButtonRect().contains(p);
    if (!editing_ && !becomeFirstResponder()) return false;
    if (trackingClear_) return true;
    editable_.dropComposition();  // a touch elsewhere abandons the composition
    Point o = textOrigin();
    std::size_t at = editable_.indexAtPoint({p.x - o.x, p.y - o.y});
    apply(touch.tapCount() == 2 ? editable_.selectWordAt(at) : editable_.moveCaret(at, false));
    return true;
}

bool TextField::continueTracking(Touch& touch, const TouchEvent&) {
    if (!trackingClear_ && touch.tapCount() < 2) {
        Point p = touch.locationInView(this), o = textOrigin();
        apply(editable_.moveCaret(editable_.indexAtPoint({p.x - o.x, p.y - o.y}), true));
    }
    return true;
}

void TextField::endTracking(Touch& touch, const TouchEvent&) {
    if (!trackingClear_ || !clearButtonRect().contains(touch.locationInView(this))) return;
    trackingClear_ = false;
    apply(editable_.clear());
}

// ---- drawing

void TextField::draw(cairo_t* cr, const Rect&) {
    Rect b = bounds();
    switch (borderStyle_) {
    case TextBorderStyle::None:
        break;
    case TextBorderStyle::Line:
        cairo_rectangle(cr, b.minX() + 0.5, b.minY() + 0.5, b.size.width - 1, b.size.height - 1);
        cairo_set_source_rgb(cr, 0.2, 0.2, 0.2);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    case TextBorderStyle::Bezel:
        cairo_rectangle(cr, b.minX() + 0.5, b.minY() + 0.5, b.size.width - 1, b.size.height - 1);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.6, 0.6, 0.6);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        cairo_rectangle(cr, b.minX() + 1, b.minY() + 1, b.size.width - 2, 1);
        cairo_set_source_rgb(cr, 0.4, 0.4, 0.4);
        cairo_fill(cr);
        break;
    case TextBorderStyle::RoundedRect: {
        const double r = 5, x = b.minX() + 0.5, y = b.minY() + 0.5, w = b.size.width - 1, h = b.size.height - 1;
        cairo_new_sub_path(cr);
        cairo_arc(cr, x + w - r, y + r, r, -M_PI / 2, 0);
        cairo_arc(cr, x + w - r, y + h - r, r, 0, M_PI / 2);
        cairo_arc(cr, x + r, y + h - r, r, M_PI / 2, M_PI);
        cairo_arc(cr, x + r, y + r, r, M_PI, 3 * M_PI / 2);
        cairo_close_path(cr);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_fill_preserve(cr);
        cairo_set_source_rgb(cr, 0.78, 0.78, 0.8);
        cairo_set_line_width(cr, 1);
        cairo_stroke(cr);
        break;
    }
    }

    Rect tr = textRect();
    cairo_save(cr);
    cairo_rectangle(cr, tr.minX(), tr.minY(), tr.size.width, tr.size.height);
    cairo_clip(cr);
    Point o = textOrigin();
    if (editing_ && editable_.hasSelection()) {
        cairo_set_source_rgba(cr, tint_->red(), tint_->green(), tint_->blue(), 0.3);
        for (const Rect& r : editable_.rangeRects(selectionStart(), selectionEnd()))
            cairo_rectangle(cr, o.x + r.minX(), o.y + r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
    }
    if (editable_.shownText().empty() && !placeholder_.empty()) {
        Rect logical = Text::measure(placeholder_, *font()).logical;
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
        Text::draw(
            cr, placeholder_, *font(),
            {tr.minX() - logical.minX(), tr.minY() + (tr.size.height - logical.size.height) / 2 - logical.minY()});
    } else if (!editable_.shownText().empty() && textColor_) {
        setColor(cr, *textColor_);
        editable_.draw(cr, o);
    }
    if (textColor_) {
        // The composition is underlined until the input method commits it.
        setColor(cr, *textColor_);
        for (const Rect& r : editable_.compositionUnderline(kUnderlineGap))
            cairo_rectangle(cr, o.x + r.minX(), o.y + r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
    }
    cairo_restore(cr);
    // Unclipped: at either end of the text the caret straddles the text's edge.
    if (isCaretShown()) {
        Rect c = caretRect();
        cairo_rectangle(cr, c.minX(), c.minY(), c.size.width, c.size.height);
        setColor(cr, *tint_);
        cairo_fill(cr);
    }

    if (isClearButtonShown()) {
        Rect c = clearButtonRect();
        const double cx = c.midX(), cy = c.midY(), r = c.size.width / 2, arm = r * 0.4;
        cairo_arc(cr, cx, cy, r, 0, 2 * M_PI);
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.72);
        cairo_fill(cr);
        cairo_move_to(cr, cx - arm, cy - arm);
        cairo_line_to(cr, cx + arm, cy + arm);
        cairo_move_to(cr, cx + arm, cy - arm);
        cairo_line_to(cr, cx - arm, cy + arm);
        cairo_set_source_rgb(cr, 1, 1, 1);
        cairo_set_line_width(cr, 1.5);
        cairo_stroke(cr);
    }
}

}  // namespace mixlo
