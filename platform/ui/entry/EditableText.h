// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <pango/pango.h>

#include <algorithm>
#include <string>
#include <vector>

#include "platform/ui/Font.h"
#include "platform/ui/KeyCommand.h"
#include "platform/ui/TextLayout.h"

namespace mixlo {

// The text a view edits, with everything about it that does not depend on
// where the view draws it: the UTF-8 bytes, the caret and the selection, an
// input method's composition at the caret, the Pango layout of what shows
// (the text with the composition in it), the cursor positions (grapheme
// clusters), hit-testing and the editing keys. One line keeps no control
// characters; many lines keep line feeds and tabs (a carriage return becomes
// a line feed) and wrap at a width. Positions are byte offsets into text();
// points are in the layout's coordinates (its top-left corner at 0, 0).
// The owning view places the layout, draws, scrolls and sends its events.
// Main thread only.
class EditableText {
public:
    enum class Lines { One, Many };
    // What an edit did, so the owner knows which events to send.
    enum class Change {
        Ignored,    // not for the text (a key it does not take)
        None,       // taken, nothing moved (a copy, a key at the text's end)
        Selection,  // the caret, the selection or the composition moved
        Text,       // the text changed
        Return,     // Return on one line: the owner decides
    };

    explicit EditableText(Lines lines);
    ~EditableText();
    EditableText(const EditableText&) = delete;
    EditableText& operator=(const EditableText&) = delete;

    bool isMultiline() const { return lines_ == Lines::Many; }
    const std::string& text() const { return text_; }
    // Made valid UTF-8 and filtered for the line mode; the composition goes,
    // the caret goes to the end.
    void setText(const std::string& text);
    const Ref<Font>& font() const { return font_; }
    void setFont(Ref<Font> font);
    // Many lines: the width lines wrap at (<= 0: only at line feeds).
    void setWrapWidth(double width);

    std::size_t caret() const { return caret_; }
    std::size_t anchor() const { return anchor_; }
    std::size_t selectionStart() const { return std::min(anchor_, caret_); }
    std::size_t selectionEnd() const { return std::max(anchor_, caret_); }
    bool hasSelection() const { return caret_ != anchor_; }
    // Snapped to cursor positions; refused while composing.
    bool setSelection(std::size_t start, std::size_t end);
    const std::string& markedText() const { return marked_; }

    // ---- the layout of what shows
    std::string shownText() const;   // the text with the composition at the caret
    std::size_t shownCaret() const;  // the caret's place in it
    PangoLayout* pangoLayout() const;
    Rect logicalRect() const;  // of the whole layout
    // The strong cursor before byte `index` of the shown text: x, line top, no width, line height.
    Rect cursorRect(std::size_t index) const;
    double cursorX(std::size_t index) const { return cursorRect(index).minX(); }
    // The boxes covering bytes [start, end) of the shown text, one per line.
    std::vector<Rect> rangeRects(std::size_t start, std::size_t end) const;
    // Where the composition's underline goes: a 1-pt rule under each of its lines.
    std::vector<Rect> compositionUnderline(double gapBelowBaseline) const;
    // The cursor position nearest a point; one line looks only at x.
    std::size_t indexAtPoint(Point p) const;
    // Draws the shown text with the layout's top-left corner at `origin`.
    void draw(cairo_t* cr, Point origin) const;

    // ---- editing
    Change insert(const std::string& text);  // typed or committed text
    Change setMarked(const std::string& text, int start);
    Change key(const KeyEvent& event);
    Change moveCaret(std::size_t to, bool extend);
    Change selectWordAt(std::size_t index);
    Change clear();
    void dropComposition();
    // Editing ended: the composition goes and the selection collapses to the caret.
    void endEditing();

private:
    std::string filtered(const std::string& text) const;
    std::vector<std::size_t> cursorPositions() const;  // in text(), with no composition
    std::size_t nextCursor(std::size_t index) const;
    std::size_t previousCursor(std::size_t index) const;
    std::size_t verticalNeighbour(std::size_t index, int direction) const;
    std::size_t lineEdge(std::size_t index, bool end) const;
    void replaceSelection(const std::string& with);
    void dropLayout();

    Lines lines_;
    std::string text_, marked_;
    std::size_t caret_ = 0, anchor_ = 0, markedCursor_ = 0;
    Ref<Font> font_ = Font::systemFont(17);
    double wrapWidth_ = 0;
    mutable TextLayout layout_;
    mutable bool layoutValid_ = false;
};

}  // namespace mixlo
