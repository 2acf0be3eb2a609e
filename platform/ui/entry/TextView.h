// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Color.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/ScrollView.h"
#include "platform/ui/entry/EditableText.h"

namespace mixlo {

// Several lines of editable text in a scroll view: the text wraps at the
// view's width inside its text inset and scrolls vertically, the caret kept
// in sight. A tap gives it focus and places the caret (a double tap selects
// a word); a drag scrolls. The keys are the text field's (arrows by grapheme
// cluster, shift selects, control-A, C, X and V through the pasteboard, an
// input method's composition underlined at the caret) plus up and down by
// line, home and end to the ends of the caret's line; Return inserts a line
// feed. It posts kTextDidChangeNotification after every change of the text
// by the user and kTextDidEndEditingNotification when it loses focus, both
// with itself as the object. Text positions are byte offsets into the UTF-8
// text. Main thread only.
class TextView : public ScrollView {
    MIXLO_OBJECT(TextView)
public:
    static constexpr const char* kTextDidChangeNotification = "TextViewTextDidChangeNotification";
    static constexpr const char* kTextDidEndEditingNotification = "TextViewTextDidEndEditingNotification";
    static constexpr double kCaretWidth = 2;       // points
    static constexpr double kBlinkInterval = 0.5;  // seconds on, then off

    TextView();
    explicit TextView(const Rect& frame);
    ~TextView() override;

    const std::string& text() const { return editable_.text(); }
    // Sets the text (no notice); the caret goes to its end.
    void setText(std::string text);
    Ref<Font> font() const { return editable_.font(); }
    void setFont(Ref<Font> font);
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    Ref<Color> tintColor() const { return tint_; }
    void setTintColor(Ref<Color> color);
    // Room between the view's edges and the text.
    EdgeInsets textContainerInset() const { return inset_; }
    void setTextContainerInset(const EdgeInsets& inset);

    bool isEditing() const { return editing_; }
    std::size_t selectionStart() const { return editable_.selectionStart(); }
    std::size_t selectionEnd() const { return editable_.selectionEnd(); }
    void setSelection(std::size_t start, std::size_t end);  // snapped to cursor positions
    const std::string& markedText() const { return editable_.markedText(); }

    // Geometry in this view's (content) coordinates: the caret, and the line
    // boxes the text's bytes [start, end) cover.
    Rect caretRect() const;
    std::vector<Rect> rectsForRange(std::size_t start, std::size_t end) const;
    bool isCaretShown() const;

    // View
    bool acceptsTextInput() const override { return true; }
    void focusDidChange() override;
    bool keyDown(const KeyEvent& event) override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text, int start, int length) override;
    void setFrame(const Rect& frame) override;
    void didMoveToWindow() override;
    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesMoved(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;

private:
    class Content;
    Point textOrigin() const;  // the layout's top-left corner, content coordinates
    void apply(EditableText::Change change);
    void changed(bool textChanged);  // after an edit: caret shown and in sight, notices
    void relayout();                 // wrap width and content size from the frame
    void updateBlinking();
    void updateInputRect();
    void drawText(cairo_t* cr) const;

    EditableText editable_{EditableText::Lines::Many};
    Ref<Color> textColor_ = Color::rgba(0, 0, 0);
    Ref<Color> tint_ = defaultControlTint();
    EdgeInsets inset_{8, 5, 8, 5};
    Ref<View> content_;
    bool editing_ = false;
    bool caretOn_ = true;
    bool touchDown_ = false;  // a touch of ours that no drag took over
    Ref<Timer> blink_;
};

}  // namespace mixlo
