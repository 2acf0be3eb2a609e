// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/TextField.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Pasteboard.h"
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

// One line: control characters (line breaks, tabs) have no place in it.
std::string withoutControls(const std::string& text) {
    std::string kept;
    kept.reserve(text.size());
    for (char c : text)
        if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) kept += c;
    return kept;
}

Rect logicalExtents(PangoLayout* layout) {
    PangoRectangle logical;
    pango_layout_get_extents(layout, nullptr, &logical);
    return {double(logical.x) / PANGO_SCALE, double(logical.y) / PANGO_SCALE, double(logical.width) / PANGO_SCALE,
            double(logical.height) / PANGO_SCALE};
}

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

TextField::TextField() { setContentMode(3); }

TextField::TextField(const Rect& frame) : TextField() { setFrame(frame); }

TextField::~TextField() {
    if (blink_) blink_->invalidate();
    dropLayout();
}

// ---- properties

void TextField::setText(std::string text) {
    text_ = validUtf8(text);
    marked_.clear();
    caret_ = anchor_ = text_.size();
    dropLayout();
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
    font_ = std::move(font);
    dropLayout();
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
    if (!marked_.empty()) return;
    auto snap = [&](std::size_t at) {
        auto cursors = cursorPositions();
        return *std::prev(std::upper_bound(cursors.begin(), cursors.end(), std::min(at, text_.size())));
    };
    anchor_ = snap(std::min(start, end));
    caret_ = snap(std::max(start, end));
    changed(false);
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
    if (text_.empty()) return false;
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

std::string TextField::shownText() const {
    if (marked_.empty()) return text_;
    std::string shown = text_;
    shown.insert(caret_, marked_);
    return shown;
}

std::size_t TextField::shownCaret() const { return caret_ + (marked_.empty() ? 0 : markedCursor_); }

PangoLayout* TextField::layout() const {
    if (!layout_) layout_ = Text::newLayout(shownText(), *font_);
    return layout_;
}

void TextField::dropLayout() {
    if (layout_) g_object_unref(layout_);
    layout_ = nullptr;
}

double TextField::cursorX(std::size_t index) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(layout(), int(index), &strong, nullptr);
    return double(strong.x) / PANGO_SCALE;
}

Point TextField::textOrigin() const {
    Rect r = textRect();
    Rect logical = logicalExtents(layout());
    return {r.minX() - scrollX_ - logical.minX(),
            r.minY() + (r.size.height - logical.size.height) / 2 - logical.minY()};
}

Rect TextField::caretRect() const {
    Point o = textOrigin();
    Rect logical = logicalExtents(layout());
    // Whole pixels, so the caret is crisp; its middle stays within half a pixel of the cursor.
    double scale = window() ? window()->scale() : contentScaleFactor();
    double left = std::round((o.x + cursorX(shownCaret()) - kCaretWidth / 2) * scale) / scale;
    return {left, o.y + logical.minY(), kCaretWidth, logical.size.height};
}

bool TextField::isCaretShown() const {
    return editing_ && caretOn_ && window() && window()->isActive() && caret_ == anchor_;
}

// ---- cursor positions (grapheme clusters)

std::vector<std::size_t> TextField::cursorPositions() const {
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout(), &count);
    std::vector<std::size_t> positions{0};
    const char* s = text_.c_str();
    std::size_t byte = 0;
    for (int i = 1; byte < text_.size(); ++i) {
        byte = std::size_t(g_utf8_next_char(s + byte) - s);
        if (i >= count || attrs[i].is_cursor_position || byte >= text_.size()) positions.push_back(byte);
    }
    return positions;
}

std::size_t TextField::nextCursor(std::size_t index) const {
    auto cursors = cursorPositions();
    auto it = std::upper_bound(cursors.begin(), cursors.end(), index);
    return it == cursors.end() ? text_.size() : *it;
}

std::size_t TextField::previousCursor(std::size_t index) const {
    auto cursors = cursorPositions();
    auto it = std::lower_bound(cursors.begin(), cursors.end(), index);
    return it == cursors.begin() ? 0 : *std::prev(it);
}

std::size_t TextField::indexAtPoint(Point p) const {
    Point o = textOrigin();
    PangoRectangle logical;
    pango_layout_get_extents(layout(), nullptr, &logical);
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout(), int(std::lround((p.x - o.x) * PANGO_SCALE)), logical.y + logical.height / 2,
                             &index, &trailing);
    std::size_t at = std::min(std::size_t(std::max(index, 0)), text_.size());
    // In the second half of a cluster the caret goes after it.
    return trailing > 0 ? nextCursor(at) : previousCursor(at + 1);
}

void TextField::selectWordAt(std::size_t index) {
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(layout(), &count);
    const char* s = text_.c_str();
    const long chars = g_utf8_strlen(s, gssize(text_.size()));
    long i = g_utf8_pointer_to_offset(s, s + index);
    if (i >= chars || attrs[i].is_white) {
        moveCaret(index, false);
        return;
    }
    long start = i, end = i + 1;
    while (start > 0 && !attrs[start].is_word_start) --start;
    while (end < chars && !attrs[end].is_word_end) ++end;
    anchor_ = std::size_t(g_utf8_offset_to_pointer(s, start) - s);
    caret_ = std::size_t(g_utf8_offset_to_pointer(s, end) - s);
    changed(false);
}

// ---- editing

void TextField::replaceSelection(const std::string& with) {
    std::size_t start = selectionStart();
    text_.replace(start, selectionEnd() - start, with);
    caret_ = anchor_ = start + with.size();
    dropLayout();
}

void TextField::moveCaret(std::size_t to, bool extend) {
    caret_ = to;
    if (!extend) anchor_ = to;
    changed(false);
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
    const double textWidth = logicalExtents(layout()).size.width;
    if (textWidth + kCaretWidth <= width) {
        scrollX_ = 0;
        return;
    }
    const double x = cursorX(shownCaret());
    if (x - scrollX_ > width - kCaretWidth) scrollX_ = x - width + kCaretWidth;
    if (x - scrollX_ < 0) scrollX_ = x;
    scrollX_ = std::clamp(scrollX_, 0.0, textWidth + kCaretWidth - width);
}

void TextField::insertText(const std::string& text) {
    if (!editing_) return;
    std::string kept = withoutControls(text);
    const bool composing = !marked_.empty();
    // A commit takes the composition's place.
    marked_.clear();
    dropLayout();
    if (kept.empty()) {
        if (composing) changed(false);
        return;
    }
    replaceSelection(kept);
    changed(true);
}

void TextField::setMarkedText(const std::string& text, int start, int) {
    if (!editing_) return;
    bool textChanged = false;
    std::string kept = withoutControls(text);
    if (marked_.empty() && !kept.empty() && selectionStart() != selectionEnd()) {
        replaceSelection("");  // a composition starts in place of the selection
        textChanged = true;
    }
    marked_ = kept;
    const long chars = g_utf8_strlen(marked_.c_str(), gssize(marked_.size()));
    const long at = std::clamp<long>(start, 0, chars);
    markedCursor_ = std::size_t(g_utf8_offset_to_pointer(marked_.c_str(), at) - marked_.c_str());
    dropLayout();
    changed(textChanged);
}

bool TextField::keyDown(const KeyEvent& event) {
    // While an input method composes, the keys are its own.
    if (!editing_ || !marked_.empty()) return false;
    Ref<TextField> keep(this);
    const std::string& key = event.input;
    const std::uint32_t flags = event.modifierFlags & KeyModifierMask;
    const bool shift = flags & KeyModifierShift;
    const bool selected = caret_ != anchor_;
    if (flags & KeyModifierControl) {
        if (flags & (KeyModifierAlternate | KeyModifierCommand)) return false;
        if (key == "a") {
            anchor_ = 0;
            caret_ = text_.size();
            changed(false);
        } else if (key == "c" || key == "x") {
            if (!selected) return true;
            Pasteboard::general().setString(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
            if (key == "x") {
                replaceSelection("");
                changed(true);
            }
        } else if (key == "v") {
            std::optional<std::string> pasted = Pasteboard::general().string();
            std::string kept = pasted ? withoutControls(*pasted) : std::string();
            if (kept.empty()) return true;
            replaceSelection(kept);
            changed(true);
        } else {
            return false;
        }
        return true;
    }
    if (flags & (KeyModifierAlternate | KeyModifierCommand)) return false;
    if (key == KeyInput::leftArrow) {
        moveCaret(selected && !shift ? selectionStart() : previousCursor(caret_), shift);
    } else if (key == KeyInput::rightArrow) {
        moveCaret(selected && !shift ? selectionEnd() : nextCursor(caret_), shift);
    } else if (key == KeyInput::home) {
        moveCaret(0, shift);
    } else if (key == KeyInput::end) {
        moveCaret(text_.size(), shift);
    } else if (key == "\b" || key == KeyInput::deleteForward) {
        if (!selected) {
            if (key == "\b" ? caret_ == 0 : caret_ == text_.size()) return true;
            anchor_ = key == "\b" ? previousCursor(caret_) : nextCursor(caret_);
        }
        replaceSelection("");
        changed(true);
    } else if (key == "\r") {
        returnPressed();
    } else {
        return false;  // characters arrive as text
    }
    return true;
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
    if (ended) {
        // An unfinished composition goes with the focus.
        marked_.clear();
        anchor_ = caret_;
        dropLayout();
    }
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
    if (!marked_.empty()) {
        marked_.clear();  // a touch elsewhere abandons the composition
        dropLayout();
    }
    std::size_t at = indexAtPoint(p);
    if (touch.tapCount() == 2)
        selectWordAt(at);
    else
        moveCaret(at, false);
    return true;
}

bool TextField::continueTracking(Touch& touch, const TouchEvent&) {
    if (!trackingClear_ && touch.tapCount() < 2) moveCaret(indexAtPoint(touch.locationInView(this)), true);
    return true;
}

void TextField::endTracking(Touch& touch, const TouchEvent&) {
    if (!trackingClear_ || !clearButtonRect().contains(touch.locationInView(this))) return;
    trackingClear_ = false;
    if (text_.empty()) return;
    text_.clear();
    caret_ = anchor_ = 0;
    dropLayout();
    changed(true);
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
    Rect line = logicalExtents(layout());
    if (editing_ && caret_ != anchor_) {
        double x1 = o.x + cursorX(selectionStart()), x2 = o.x + cursorX(selectionEnd());
        cairo_rectangle(cr, x1, o.y + line.minY(), x2 - x1, line.size.height);
        cairo_set_source_rgba(cr, tint_->red(), tint_->green(), tint_->blue(), 0.3);
        cairo_fill(cr);
    }
    const std::string shown = shownText();
    if (shown.empty() && !placeholder_.empty()) {
        Rect logical = Text::measure(placeholder_, *font_).logical;
        cairo_set_source_rgb(cr, 0.7, 0.7, 0.7);
        Text::draw(
            cr, placeholder_, *font_,
            {tr.minX() - logical.minX(), tr.minY() + (tr.size.height - logical.size.height) / 2 - logical.minY()});
    } else if (!shown.empty() && textColor_) {
        setColor(cr, *textColor_);
        Text::draw(cr, shown, *font_, o);
    }
    if (!marked_.empty() && textColor_) {
        // The composition is underlined until the input method commits it.
        double x1 = o.x + cursorX(caret_), x2 = o.x + cursorX(caret_ + marked_.size());
        double baseline = o.y + double(pango_layout_get_baseline(layout())) / PANGO_SCALE;
        cairo_rectangle(cr, std::min(x1, x2), baseline + kUnderlineGap, std::abs(x2 - x1), 1);
        setColor(cr, *textColor_);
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
