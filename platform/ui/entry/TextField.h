// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <vector>

#include "platform/runtime/RunLoop.h"
#include "platform/ui/Control.h"
#include "platform/ui/Font.h"
#include "platform/ui/entry/EditableText.h"

namespace mixlo {

class TextField;

// Asked by a text field; not retained.
class TextFieldDelegate {
public:
    virtual ~TextFieldDelegate() = default;
    // Return was pressed: YES ends editing (ended on exit, then ended).
    virtual bool textFieldShouldReturn(TextField& field) {
        (void)field;
        return true;
    }
};

enum class TextBorderStyle : std::int32_t { None = 0, Line = 1, Bezel = 2, RoundedRect = 3 };
enum class TextFieldViewMode : std::int32_t { Never = 0, WhileEditing = 1, UnlessEditing = 2, Always = 3 };

// One line of editable text. A touch gives it focus and places the caret (a
// drag selects, a double tap selects a word); while it has focus the window
// sends it typed text, an input method's composition (shown underlined at
// the caret until committed) and keys: arrows move by grapheme cluster, home
// and end to the ends, shift selects; backspace and delete remove a cluster
// or the selection; control-A selects all, control-C, X and V copy, cut and
// paste through the general pasteboard; Return ends editing when the
// delegate agrees. Its editing events: began on gaining focus, changed on
// every change of the text by the user, ended on losing focus (after ended on
// exit for Return). Text positions are byte offsets into the UTF-8 text.
// Main thread only.
class TextField : public Control {
    MIXLO_OBJECT(TextField)
public:
    static constexpr double kCaretWidth = 2;        // points
    static constexpr double kBlinkInterval = 0.5;   // seconds on, then off
    static constexpr double kClearButtonSize = 19;  // points

    TextField();
    explicit TextField(const Rect& frame);
    ~TextField() override;

    const std::string& text() const { return editable_.text(); }
    // Sets the text (no editing event); the caret goes to its end.
    void setText(std::string text);
    const std::string& placeholder() const { return placeholder_; }
    void setPlaceholder(std::string placeholder);
    Ref<Font> font() const { return editable_.font(); }
    void setFont(Ref<Font> font);
    Ref<Color> textColor() const { return textColor_; }
    void setTextColor(Ref<Color> color);
    // The caret's and the selection's colour (the default control tint).
    Ref<Color> tintColor() const { return tint_; }
    void setTintColor(Ref<Color> color);
    TextBorderStyle borderStyle() const { return borderStyle_; }
    void setBorderStyle(TextBorderStyle style);
    TextFieldViewMode clearButtonMode() const { return clearButtonMode_; }
    void setClearButtonMode(TextFieldViewMode mode);
    TextFieldDelegate* delegate() const { return delegate_; }
    void setDelegate(TextFieldDelegate* delegate) { delegate_ = delegate; }

    bool isEditing() const { return editing_; }
    // The selection (start == end: the caret), in bytes of text().
    std::size_t selectionStart() const { return editable_.selectionStart(); }
    std::size_t selectionEnd() const { return editable_.selectionEnd(); }
    void setSelection(std::size_t start, std::size_t end);  // snapped to cursor positions
    // The input method's composition shown at the caret; empty when none.
    const std::string& markedText() const { return editable_.markedText(); }

    // Geometry, in this view's coordinates: where text is drawn (inside the
    // border, left of the clear button), the caret and the clear button.
    virtual Rect textRect() const;
    Rect caretRect() const;
    Rect clearButtonRect() const;
    bool isClearButtonShown() const;
    // Whether the caret is drawn now (it blinks while editing in an active window).
    bool isCaretShown() const;

    // View
    bool acceptsTextInput() const override { return true; }
    void focusDidChange() override;
    bool keyDown(const KeyEvent& event) override;
    void insertText(const std::string& text) override;
    void setMarkedText(const std::string& text, int start, int length) override;
    void draw(cairo_t* cr, const Rect& rect) override;
    void setFrame(const Rect& frame) override;
    void didMoveToWindow() override;

    // Control
    bool beginTracking(Touch& touch, const TouchEvent& event) override;
    bool continueTracking(Touch& touch, const TouchEvent& event) override;
    void endTracking(Touch& touch, const TouchEvent& event) override;

private:
    Point textOrigin() const;  // the layout's top-left corner
    void apply(EditableText::Change change);
    void returnPressed();
    void changed(bool textChanged);  // after an edit: caret shown, scrolled into view, events
    void scrollToCaret();
    void updateBlinking();
    void updateInputRect();

    EditableText editable_{EditableText::Lines::One};
    std::string placeholder_;
    Ref<Color> textColor_ = Color::rgba(0, 0, 0);
    Ref<Color> tint_ = defaultControlTint();
    TextBorderStyle borderStyle_ = TextBorderStyle::None;
    TextFieldViewMode clearButtonMode_ = TextFieldViewMode::Never;
    TextFieldDelegate* delegate_ = nullptr;
    bool editing_ = false;
    bool caretOn_ = true;
    bool trackingClear_ = false;
    double scrollX_ = 0;  // how far the text is moved left to show the caret
    Ref<Timer> blink_;
};

}  // namespace mixlo
