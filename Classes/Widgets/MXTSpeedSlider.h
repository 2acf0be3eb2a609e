// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/QOTStyledLabel.h"

namespace mixlo {

// The deck tempo's fine-adjust slider: its label shows its alternate text
// exactly while a finger is on the slider (and never once the slider left
// its window). Main thread only.
class MXTSpeedSlider : public MXTFineAdjustSlider {
    MIXLO_OBJECT(MXTSpeedSlider)
public:
    MXTSpeedSlider() = default;

    const Ref<QOTStyledLabel>& label() const { return label_; }
    void setLabel(Ref<QOTStyledLabel> label) { label_ = std::move(label); }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    void showAlternate(bool on) {
        if (label_) label_->setAlternate(on);
    }

    Ref<QOTStyledLabel> label_;
};

}  // namespace mixlo
