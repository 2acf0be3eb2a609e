// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>

#include "Classes/Widgets/MXTButton.h"

namespace mixlo {

// A button that keeps its background colour and its layer's shadow per
// control state ("backgroundColor-4" is the selected state's background) and
// shows the current state's whenever it turns highlighted, selected or
// disabled. A combined state (5) has entries of its own, never derived from
// its parts. A theme style may give "backgroundColor", "shadowColor" and
// "shadowRadius" as state maps. Main thread only.
class MXTStyledStateButton : public MXTButton {
    MIXLO_OBJECT(MXTStyledStateButton)
public:
    MXTStyledStateButton() = default;
    explicit MXTStyledStateButton(const Rect& frame) : MXTButton(frame) {}

    // Stores `value` for the property and state; nil removes the entry.
    void setStyle(const Value& value, std::string_view key, unsigned state);
    Value styleForKey(std::string_view key, unsigned state) const;

    // The first colour stored keeps the button's present background for the
    // normal, highlighted, selected and disabled states that have none.
    void setBackgroundColor(Ref<Color> color, unsigned state);
    using View::setBackgroundColor;
    void setShadowColor(Ref<Color> color, unsigned state) { setStyle(Value(color), "shadowColor", state); }
    void setShadowOpacity(float opacity, unsigned state) { setStyle(Value(opacity), "shadowOpacity", state); }
    void setShadowRadius(double radius, unsigned state) {
        setStyle(Value(static_cast<float>(radius)), "shadowRadius", state);
    }
    void setShadowOffset(Size offset, unsigned state) { setStyle(toValue(offset), "shadowOffset", state); }

    // Shows the stored style of the present state. Storing never calls it.
    void updateStyle();

    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

protected:
    void stateDidChange() override;

private:
    std::optional<std::map<std::string, Value, std::less<>>> styles_;
};

}  // namespace mixlo
