// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/TextView.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TextView, ScrollView) {
    builder.mainThreadOnly()
        .property("text", &TextView::text, &TextView::setText)
        .property("font", &TextView::font, &TextView::setFont)
        .property("textColor", &TextView::textColor, &TextView::setTextColor)
        .property("tintColor", &TextView::tintColor, &TextView::setTintColor)
        .property("editing", &TextView::isEditing);
}

namespace {

constexpr double kUnderlineGap = 2;  // below the baseline

void setColor(cairo_t* cr, const Color& c) { cairo_set_source_rgba(cr, c.red(), c.green(), c.blue(), c.alpha()); }

}  // namespace

// The scrolled surface the text is drawn on; touches go to the text view.
class TextView::Content : public View {
public:
    explicit Content(TextView* owner) : owner_(owner) { setUserInteractionEnabled(false); }
    void draw(cairo_t* cr, const Rect&) override {
        if (Ref<TextView> owner = owner_.lock()) owner->drawText(cr);
    }

private:
    WeakRef<TextView> owner_;
};

TextView::TextView() {
    setContentMode(3);
    content_ = make<Content>(this);
    insertSubview(content_, 0);  // below the scroll indicators
}

TextView::TextView(const Rect& frame) : TextView() { setFrame(frame); }

TextView::~TextView() {
    if (blink_) blink_->invalidate();
}

// ---- properties

void TextView::setText(std::string text) {
    editable_.setText(text);
    relayout();
    updateInputRect();
}

void TextView::setFont(Ref<Font> font) {
    if (!font) return;
    editable_.setFont(std::move(font));
    relayout();
}

void TextView::setTextColor(Ref<Color> color) {
    textColor_ = std::move(color);
    content_->setNeedsDisplay();
}

void TextView::setTintColor(Ref<Color> color) {
    tint_ = color ? std::move(color) : defaultControlTint();
    content_->setNeedsDisplay();
}

void TextView::setTextContainerInset(const EdgeInsets& inset) {
    inset_ = inset;
    relayout();
}

void TextView::setSelection(std::size_t start, std::size_t end) {
    if (editable_.setSelection(start, end)) changed(false);
}

void TextView::setFrame(const Rect& frame) {
    ScrollView::setFrame(frame);
    relayout();
    updateInputRect();
}

void TextView::didMoveToWindow() {
    ScrollView::didMoveToWindow();
    updateBlinking();
}

void TextView::relayout() {
    const Size size = bounds().size;
    editable_.setWrapWidth(std::max(1.0, size.width - inset_.left - inset_.right));
    const Rect logical = editable_.logicalRect();
    const double height = std::max(size.height, inset_.top + logical.size.height + inset_.bottom);
    content_->setFrame({0, 0, size.width, height});
    setContentSize({size.width, height});
    content_->setNeedsDisplay();
}

// ---- geometry

Point TextView::textOrigin() const { return {inset_.left, inset_.top}; }

Rect TextView::caretRect() const {
    const Point o = textOrigin();
    const Rect cursor = editable_.cursorRect(editable_.shownCaret());
    // Whole pixels, so the caret is crisp; its middle stays within half a pixel of the cursor.
    const double scale = window() ? window()->scale() : contentScaleFactor();
    const double left = std::round((o.x + cursor.minX() - kCaretWidth / 2) * scale) / scale;
    return {left, o.y + cursor.minY(), kCaretWidth, cursor.size.height};
}

std::vector<Rect> TextView::rectsForRange(std::size_t start, std::size_t end) const {
    std::vector<Rect> rects = editable_.rangeRects(start, end);
    for (Rect& r : rects) r = r.offsetBy(textOrigin().x, textOrigin().y);
    return rects;
}

bool TextView::isCaretShown() const {
    return editing_ && caretOn_ && window() && window()->isActive() && !editable_.hasSelection();
}

// ---- editing

void TextView::apply(EditableText::Change change) {
    if (change == EditableText::Change::Selection) changed(false);
    if (change == EditableText::Change::Text) changed(true);
}

void TextView::changed(bool textChanged) {
    Ref<TextView> keep(this);
    caretOn_ = true;
    if (blink_) blink_->setFireTime(RunLoop::main().clock().now() + kBlinkInterval);
    if (textChanged) relayout();
    content_->setNeedsDisplay();
    scrollRectToVisible(caretRect().insetBy(0, -inset_.top), false);
    updateInputRect();
    if (textChanged) NotificationCenter::defaultCenter().post(kTextDidChangeNotification, this);
}

void TextView::insertText(const std::string& text) {
    if (!editing_) return;
    apply(editable_.insert(text));
}

void TextView::setMarkedText(const std::string& text, int start, int) {
    if (!editing_) return;
    apply(editable_.setMarked(text, start));
}

bool TextView::keyDown(const KeyEvent& event) {
    if (!editing_) return false;
    const EditableText::Change change = editable_.key(event);
    apply(change);
    return change != EditableText::Change::Ignored;
}

// ---- focus

void TextView::focusDidChange() {
    Ref<TextView> keep(this);
    const bool focused = isFirstResponder();
    const bool ended = !focused && editing_;
    editing_ = focused;
    // An unfinished composition goes with the focus.
    if (ended) {
        editable_.endEditing();
        relayout();
    }
    caretOn_ = true;
    updateBlinking();
    updateInputRect();
    content_->setNeedsDisplay();
    if (ended) NotificationCenter::defaultCenter().post(kTextDidEndEditingNotification, this);
}

void TextView::updateBlinking() {
    const bool blinks = editing_ && window() && window()->isActive();
    if (blinks && !blink_) {
        caretOn_ = true;
        WeakRef<TextView> weak(this);
        blink_ = Timer::scheduledTimer(kBlinkInterval, true, [weak](Timer&) {
            if (Ref<TextView> view = weak.lock()) {
                view->caretOn_ = !view->caretOn_;
                view->content_->setNeedsDisplay();
            }
        });
    } else if (!blinks && blink_) {
        blink_->invalidate();
        blink_ = nullptr;
    }
}

void TextView::updateInputRect() {
    if (Window* w = window(); w && editing_) w->setTextInputRect(convertRect(caretRect(), nullptr));
}

// ---- touches: a tap places the caret, a drag is the scroll view's

void TextView::touchesBegan(const Touches& touches, const TouchEvent&) { touchDown_ = !touches.empty(); }

void TextView::touchesMoved(const Touches&, const TouchEvent&) {}

void TextView::touchesEnded(const Touches& touches, const TouchEvent&) {
    if (!touchDown_ || touches.empty()) return;
    touchDown_ = false;
    Ref<TextView> keep(this);
    if (!editing_ && !becomeFirstResponder()) return;
    editable_.dropComposition();  // a touch abandons the composition
    const Point p = touches.front()->locationInView(this), o = textOrigin();
    const std::size_t at = editable_.indexAtPoint({p.x - o.x, p.y - o.y});
    apply(touches.front()->tapCount() == 2 ? editable_.selectWordAt(at) : editable_.moveCaret(at, false));
}

void TextView::touchesCancelled(const Touches&, const TouchEvent&) { touchDown_ = false; }

// ---- drawing

void TextView::drawText(cairo_t* cr) const {
    const Point o = textOrigin();
    if (editing_ && editable_.hasSelection()) {
        cairo_set_source_rgba(cr, tint_->red(), tint_->green(), tint_->blue(), 0.3);
        for (const Rect& r : rectsForRange(selectionStart(), selectionEnd()))
            cairo_rectangle(cr, r.minX(), r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
    }
    if (textColor_ && !editable_.shownText().empty()) {
        setColor(cr, *textColor_);
        editable_.draw(cr, o);
        for (const Rect& r : editable_.compositionUnderline(kUnderlineGap))
            cairo_rectangle(cr, o.x + r.minX(), o.y + r.minY(), r.size.width, r.size.height);
        cairo_fill(cr);
    }
    if (isCaretShown()) {
        const Rect c = caretRect();
        cairo_rectangle(cr, c.minX(), c.minY(), c.size.width, c.size.height);
        setColor(cr, *tint_);
        cairo_fill(cr);
    }
}

}  // namespace mixlo
