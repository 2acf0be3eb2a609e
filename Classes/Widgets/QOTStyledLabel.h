// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/AttributedString.h"
#include "platform/ui/View.h"

namespace mixlo {

// One line of attributed text, normal or alternate. A plain string takes the
// default attributes current when it is set (the alternate ones for the
// alternate text); an attributed string keeps its own. `textContentMode`
// places the line's ink: centred (4), right (8) and the top modes (5, 9, 10)
// as their names say; the other modes put the line's origin on the left
// and its baseline on the bottom edge. Main thread only.
class QOTStyledLabel : public View {
    MIXLO_OBJECT(QOTStyledLabel)
public:
    QOTStyledLabel();
    explicit QOTStyledLabel(const Rect& frame);

    // A string or an attributed string; anything else draws nothing.
    const Value& text() const { return text_; }
    void setText(const Value& text);
    const Value& alternateText() const { return alternateText_; }
    void setAlternateText(const Value& text);
    const TextAttributes& defaultAttributes() const { return defaultAttributes_; }
    void setDefaultAttributes(TextAttributes attributes) { defaultAttributes_ = std::move(attributes); }
    const TextAttributes& alternateDefaultAttributes() const { return alternateDefaultAttributes_; }
    void setAlternateDefaultAttributes(TextAttributes attributes) {
        alternateDefaultAttributes_ = std::move(attributes);
    }
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool alternate);
    // Points in the view's coordinates (y down); (0, 0) draws no shadow.
    Size shadowOffset() const { return shadowOffset_; }
    void setShadowOffset(Size offset);
    ContentMode textContentMode() const { return textContentMode_; }
    void setTextContentMode(ContentMode mode);
    // The ink of the line last drawn, in the bounds.
    Rect textBounds() const { return textBounds_; }
    const Ref<AttributedString>& formattedText() const { return formattedText_; }

    // The text as drawn; subclasses add to it.
    virtual Ref<AttributedString> formatText(const Value& text, bool isAlternate) const;

    void draw(cairo_t* cr, const Rect& rect) override;

protected:
    // The normal text formatted again (a subclass's format changed).
    void reformatText();

private:
    Value text_, alternateText_;
    Ref<AttributedString> formattedText_, formattedAlternateText_;
    TextAttributes defaultAttributes_, alternateDefaultAttributes_;
    bool alternate_ = false;
    Size shadowOffset_;
    ContentMode textContentMode_ = 0;
    Rect textBounds_;
};

// "font" and "color" of an interface file's attributes dictionary.
TextAttributes textAttributesFrom(const Value& value);
Value valueFromTextAttributes(const TextAttributes& attributes);

}  // namespace mixlo
