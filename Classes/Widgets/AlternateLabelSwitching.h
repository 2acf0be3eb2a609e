// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Touch.h"
#include "platform/ui/Window.h"

namespace mixlo {

// A slider whose label (any label with `setAlternate`) shows its alternate
// text exactly while a finger is on the slider, and never once the slider
// has left its window. Main thread only.
template <class Slider, class AlternateLabel>
class AlternateLabelSwitching : public Slider {
public:
    const Ref<AlternateLabel>& label() const { return label_; }
    void setLabel(Ref<AlternateLabel> label) { label_ = std::move(label); }

    void touchesBegan(const Touches& touches, const TouchEvent& event) override {
        showAlternate(true);
        Slider::touchesBegan(touches, event);
    }
    void touchesEnded(const Touches& touches, const TouchEvent& event) override {
        showAlternate(false);
        Slider::touchesEnded(touches, event);
    }
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override {
        showAlternate(false);
        Slider::touchesCancelled(touches, event);
    }
    void didMoveToWindow() override {
        Slider::didMoveToWindow();
        if (!this->window()) showAlternate(false);
    }

private:
    void showAlternate(bool on) {
        if (label_) label_->setAlternate(on);
    }

    Ref<AlternateLabel> label_;
};

}  // namespace mixlo
