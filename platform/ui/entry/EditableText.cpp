// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/EditableText.h"

#include <glib.h>

#include <algorithm>
#include <cmath>

#include "platform/ui/Pasteboard.h"
#include "platform/ui/Utf8.h"

namespace mixlo {

namespace {

double points(int pango) { return double(pango) / PANGO_SCALE; }

Rect toRect(const PangoRectangle& r) { return {points(r.x), points(r.y), points(r.width), points(r.height)}; }

}  // namespace

EditableText::EditableText(Lines lines) : lines_(lines) {
    layout_.setSingleParagraph(lines == Lines::One);
    layout_.setLineBreakMode(LineBreakMode::WordWrap);
}

EditableText::~EditableText() = default;

std::string EditableText::filtered(const std::string& text) const {
    std::string kept;
    kept.reserve(text.size());
    for (std::size_t i = 0; i < text.size(); ++i) {
        const char c = text[i];
        if (isMultiline() && c == '\r') {
            kept += '\n';
            if (i + 1 < text.size() && text[i + 1] == '\n') ++i;  // CR LF is one line feed
        } else if (isMultiline() && (c == '\n' || c == '\t')) {
            kept += c;
        } else if (static_cast<unsigned char>(c) >= 0x20 && c != 0x7F) {
            kept += c;
        }
    }
    return kept;
}

void EditableText::setText(const std::string& text) {
    text_ = filtered(validUtf8(text));
    marked_.clear();
    caret_ = anchor_ = text_.size();
    dropLayout();
}

void EditableText::setFont(Ref<Font> font) {
    if (!font) return;
    font_ = std::move(font);
    dropLayout();
}

void EditableText::setWrapWidth(double width) {
    if (!isMultiline() || width == wrapWidth_) return;
    wrapWidth_ = width;
    dropLayout();
}

bool EditableText::setSelection(std::size_t start, std::size_t end) {
    if (!marked_.empty()) return false;
    auto cursors = cursorPositions();
    auto snap = [&](std::size_t at) {
        return *std::prev(std::upper_bound(cursors.begin(), cursors.end(), std::min(at, text_.size())));
    };
    anchor_ = snap(std::min(start, end));
    caret_ = snap(std::max(start, end));
    return true;
}

// ---- layout

std::string EditableText::shownText() const {
    if (marked_.empty()) return text_;
    std::string shown = text_;
    shown.insert(caret_, marked_);
    return shown;
}

std::size_t EditableText::shownCaret() const { return caret_ + (marked_.empty() ? 0 : markedCursor_); }

void EditableText::dropLayout() { layoutValid_ = false; }

PangoLayout* EditableText::pangoLayout() const {
    if (!layoutValid_) {
        layout_.setFont(font_);
        layout_.setWidth(isMultiline() ? wrapWidth_ : 0);
        layout_.setText(AttributedString::withString(shownText()));
        layoutValid_ = true;
    }
    return layout_.pangoLayout();
}

Rect EditableText::logicalRect() const {
    pangoLayout();
    return layout_.logicalRect();
}

Rect EditableText::cursorRect(std::size_t index) const {
    PangoRectangle strong;
    pango_layout_get_cursor_pos(pangoLayout(), int(index), &strong, nullptr);
    return toRect(strong);
}

std::vector<Rect> EditableText::rangeRects(std::size_t start, std::size_t end) const {
    std::vector<Rect> rects;
    if (end <= start) return rects;
    PangoLayoutIter* it = pango_layout_get_iter(pangoLayout());
    do {
        PangoLayoutLine* line = pango_layout_iter_get_line_readonly(it);
        const std::size_t lineStart = std::size_t(line->start_index), lineEnd = lineStart + std::size_t(line->length);
        if (lineEnd < start || lineStart >= end) continue;
        PangoRectangle logical;
        pango_layout_iter_get_line_extents(it, nullptr, &logical);
        int* ranges = nullptr;
        int count = 0;
        pango_layout_line_get_x_ranges(line, int(std::max(start, lineStart)), int(std::min(end, lineEnd)), &ranges,
                                       &count);
        for (int i = 0; i < count; ++i) {
            const double x1 = points(ranges[2 * i]), x2 = points(ranges[2 * i + 1]);
            if (x2 > x1) rects.push_back({x1, points(logical.y), x2 - x1, points(logical.height)});
        }
        g_free(ranges);
    } while (pango_layout_iter_next_line(it));
    pango_layout_iter_free(it);
    return rects;
}

std::vector<Rect> EditableText::compositionUnderline(double gapBelowBaseline) const {
    std::vector<Rect> rules;
    if (marked_.empty()) return rules;
    PangoLayout* layout = pangoLayout();
    for (const Rect& box : rangeRects(caret_, caret_ + marked_.size())) {
        // The baseline of the line the box lies on.
        PangoLayoutIter* it = pango_layout_get_iter(layout);
        double baseline = points(pango_layout_get_baseline(layout));
        do {
            PangoRectangle logical;
            pango_layout_iter_get_line_extents(it, nullptr, &logical);
            if (box.midY() >= points(logical.y) && box.midY() < points(logical.y + logical.height)) {
                baseline = points(pango_layout_iter_get_baseline(it));
                break;
            }
        } while (pango_layout_iter_next_line(it));
        pango_layout_iter_free(it);
        rules.push_back({box.minX(), baseline + gapBelowBaseline, box.size.width, 1});
    }
    return rules;
}

std::size_t EditableText::indexAtPoint(Point p) const {
    PangoLayout* layout = pangoLayout();
    double y = p.y;
    if (!isMultiline()) {
        PangoRectangle logical;
        pango_layout_get_extents(layout, nullptr, &logical);
        y = points(logical.y + logical.height / 2);
    }
    int index = 0, trailing = 0;
    pango_layout_xy_to_index(layout, int(std::lround(p.x * PANGO_SCALE)), int(std::lround(y * PANGO_SCALE)), &index,
                             &trailing);
    std::size_t at = std::min(std::size_t(std::max(index, 0)), text_.size());
    // In the second half of a cluster the caret goes after it; a line feed has no second half.
    if (trailing > 0 && !(at < text_.size() && text_[at] == '\n')) return nextCursor(at);
    return previousCursor(at + 1);
}

void EditableText::draw(cairo_t* cr, Point origin) const {
    pangoLayout();
    layout_.draw(cr, origin);
}

// ---- cursor positions (grapheme clusters)

std::vector<std::size_t> EditableText::cursorPositions() const {
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(pangoLayout(), &count);
    std::vector<std::size_t> positions{0};
    const char* s = text_.c_str();
    std::size_t byte = 0;
    for (int i = 1; byte < text_.size(); ++i) {
        byte = std::size_t(g_utf8_next_char(s + byte) - s);
        if (i >= count || attrs[i].is_cursor_position || byte >= text_.size()) positions.push_back(byte);
    }
    return positions;
}

std::size_t EditableText::nextCursor(std::size_t index) const {
    auto cursors = cursorPositions();
    auto it = std::upper_bound(cursors.begin(), cursors.end(), index);
    return it == cursors.end() ? text_.size() : *it;
}

std::size_t EditableText::previousCursor(std::size_t index) const {
    auto cursors = cursorPositions();
    auto it = std::lower_bound(cursors.begin(), cursors.end(), index);
    return it == cursors.begin() ? 0 : *std::prev(it);
}

// The place on the line above (-1) or below (+1) nearest the caret's x; the
// text's start or end past the first or last line.
std::size_t EditableText::verticalNeighbour(std::size_t index, int direction) const {
    PangoLayout* layout = pangoLayout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, int(index), false, &line, &x);
    const int target = line + direction;
    if (target < 0) return 0;
    if (target >= pango_layout_get_line_count(layout)) return text_.size();
    PangoLayoutLine* row = pango_layout_get_line_readonly(layout, target);
    int at = 0, trailing = 0;
    pango_layout_line_x_to_index(row, x, &at, &trailing);
    std::size_t byte = std::min(std::size_t(std::max(at, 0)), text_.size());
    if (trailing > 0 && !(byte < text_.size() && text_[byte] == '\n')) return nextCursor(byte);
    return previousCursor(byte + 1);
}

std::size_t EditableText::lineEdge(std::size_t index, bool end) const {
    PangoLayout* layout = pangoLayout();
    int line = 0, x = 0;
    pango_layout_index_to_line_x(layout, int(index), false, &line, &x);
    PangoLayoutLine* row = pango_layout_get_line_readonly(layout, line);
    const std::size_t start = std::size_t(row->start_index), past = start + std::size_t(row->length);
    if (!end) return start;
    // A wrapped line ends in the space it broke at; the caret stays before it,
    // else it would show at the start of the next line.
    if (line + 1 < pango_layout_get_line_count(layout) && past > start && past <= text_.size() &&
        text_[past - 1] != '\n' && g_ascii_isspace(text_[past - 1]))
        return past - 1;
    return std::min(past, text_.size());
}

// ---- editing

void EditableText::replaceSelection(const std::string& with) {
    std::size_t start = selectionStart();
    text_.replace(start, selectionEnd() - start, with);
    caret_ = anchor_ = start + with.size();
    dropLayout();
}

EditableText::Change EditableText::insert(const std::string& text) {
    std::string kept = filtered(text);
    const bool composing = !marked_.empty();
    // A commit takes the composition's place.
    dropComposition();
    if (kept.empty()) return composing ? Change::Selection : Change::None;
    replaceSelection(kept);
    return Change::Text;
}

EditableText::Change EditableText::setMarked(const std::string& text, int start) {
    bool textChanged = false;
    std::string kept = filtered(text);
    if (marked_.empty() && !kept.empty() && hasSelection()) {
        replaceSelection("");  // a composition starts in place of the selection
        textChanged = true;
    }
    marked_ = kept;
    const long chars = g_utf8_strlen(marked_.c_str(), gssize(marked_.size()));
    const long at = std::clamp<long>(start, 0, chars);
    markedCursor_ = std::size_t(g_utf8_offset_to_pointer(marked_.c_str(), at) - marked_.c_str());
    dropLayout();
    return textChanged ? Change::Text : Change::Selection;
}

EditableText::Change EditableText::moveCaret(std::size_t to, bool extend) {
    caret_ = std::min(to, text_.size());
    if (!extend) anchor_ = caret_;
    return Change::Selection;
}

EditableText::Change EditableText::selectWordAt(std::size_t index) {
    int count = 0;
    const PangoLogAttr* attrs = pango_layout_get_log_attrs_readonly(pangoLayout(), &count);
    const char* s = text_.c_str();
    const long chars = g_utf8_strlen(s, gssize(text_.size()));
    long i = g_utf8_pointer_to_offset(s, s + index);
    if (i >= chars || attrs[i].is_white) return moveCaret(index, false);
    long start = i, end = i + 1;
    while (start > 0 && !attrs[start].is_word_start) --start;
    while (end < chars && !attrs[end].is_word_end) ++end;
    anchor_ = std::size_t(g_utf8_offset_to_pointer(s, start) - s);
    caret_ = std::size_t(g_utf8_offset_to_pointer(s, end) - s);
    return Change::Selection;
}

EditableText::Change EditableText::clear() {
    if (text_.empty()) return Change::None;
    text_.clear();
    caret_ = anchor_ = 0;
    dropLayout();
    return Change::Text;
}

void EditableText::dropComposition() {
    if (marked_.empty()) return;
    marked_.clear();
    dropLayout();
}

void EditableText::endEditing() {
    dropComposition();
    anchor_ = caret_;
}

EditableText::Change EditableText::key(const KeyEvent& event) {
    // While an input method composes, the keys are its own.
    if (!marked_.empty()) return Change::Ignored;
    const std::string& key = event.input;
    const std::uint32_t flags = event.modifierFlags & KeyModifierMask;
    const bool shift = flags & KeyModifierShift;
    const bool selected = hasSelection();
    if (flags & KeyModifierControl) {
        if (flags & (KeyModifierAlternate | KeyModifierCommand)) return Change::Ignored;
        if (key == "a") {
            anchor_ = 0;
            caret_ = text_.size();
            return Change::Selection;
        }
        if (key == "c" || key == "x") {
            if (!selected) return Change::None;
            Pasteboard::general().setString(text_.substr(selectionStart(), selectionEnd() - selectionStart()));
            if (key == "c") return Change::None;
            replaceSelection("");
            return Change::Text;
        }
        if (key == "v") {
            std::optional<std::string> pasted = Pasteboard::general().string();
            std::string kept = pasted ? filtered(*pasted) : std::string();
            if (kept.empty()) return Change::None;
            replaceSelection(kept);
            return Change::Text;
        }
        return Change::Ignored;
    }
    if (flags & (KeyModifierAlternate | KeyModifierCommand)) return Change::Ignored;
    if (key == KeyInput::leftArrow)
        return moveCaret(selected && !shift ? selectionStart() : previousCursor(caret_), shift);
    if (key == KeyInput::rightArrow) return moveCaret(selected && !shift ? selectionEnd() : nextCursor(caret_), shift);
    if (isMultiline() && (key == KeyInput::upArrow || key == KeyInput::downArrow)) {
        const bool up = key == KeyInput::upArrow;
        const std::size_t from = selected && !shift ? (up ? selectionStart() : selectionEnd()) : caret_;
        return moveCaret(verticalNeighbour(from, up ? -1 : 1), shift);
    }
    // Home and end: the ends of the caret's line on many lines, of the text on one.
    if (key == KeyInput::home) return moveCaret(isMultiline() ? lineEdge(caret_, false) : 0, shift);
    if (key == KeyInput::end) return moveCaret(isMultiline() ? lineEdge(caret_, true) : text_.size(), shift);
    if (key == "\b" || key == KeyInput::deleteForward) {
        if (!selected) {
            if (key == "\b" ? caret_ == 0 : caret_ == text_.size()) return Change::None;
            anchor_ = key == "\b" ? previousCursor(caret_) : nextCursor(caret_);
        }
        replaceSelection("");
        return Change::Text;
    }
    if (key == "\r") {
        if (!isMultiline()) return Change::Return;
        replaceSelection("\n");
        return Change::Text;
    }
    return Change::Ignored;  // characters arrive as text
}

}  // namespace mixlo
