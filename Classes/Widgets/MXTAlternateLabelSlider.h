// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTResettingSlider.h"
#include "Classes/Widgets/QOTAlternateLabel.h"

namespace mixlo {

// A resetting slider whose label shows its alternate text exactly while a
// finger is on the slider (and never once the slider left its window).
// Main thread only.
class MXTAlternateLabelSlider : public MXTResettingSlider {
    MIXLO_OBJECT(MXTAlternateLabelSlider)
public:
    MXTAlternateLabelSlider() = default;

    const Ref<QOTAlternateLabel>& label() const { return label_; }
    void setLabel(Ref<QOTAlternateLabel> label) { label_ = std::move(label); }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override;
    void didMoveToWindow() override;

private:
    void showAlternate(bool on) {
        if (label_) label_->setAlternate(on);
    }

    Ref<QOTAlternateLabel> label_;
};

}  // namespace mixlo
