// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/QOTStyledLabel.h"

namespace mixlo {

// A deck's tempo readout: its normal text followed by `textSuffix`, and a
// tap that opens the deck's tempo panel ("MXTBPMPanelViewController") as a
// popover pointing at the label, 12 points in from its sides and 9 from its
// top and bottom. Main thread only.
class MXTBPMLabel : public QOTStyledLabel {
    MIXLO_OBJECT(MXTBPMLabel)
public:
    static constexpr const char* kPanelClassName = "MXTBPMPanelViewController";

    MXTBPMLabel() = default;

    std::int32_t turntableNumber() const { return turntableNumber_; }
    void setTurntableNumber(std::int32_t n) { turntableNumber_ = n; }
    // A string (set in the default attributes) or an attributed string.
    const Value& textSuffix() const { return textSuffix_; }
    void setTextSuffix(const Value& suffix);
    unsigned popoverArrowDirection() const { return popoverArrowDirection_; }
    void setPopoverArrowDirection(unsigned arrows) { popoverArrowDirection_ = arrows; }

    Ref<AttributedString> formatText(const Value& text, bool isAlternate) const override;
    void awakeFromNib() override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;

private:
    std::int32_t turntableNumber_ = 0;
    Value textSuffix_;
    unsigned popoverArrowDirection_ = 0;
};

}  // namespace mixlo
