// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Widgets/MXTButton.h"
#include "platform/ui/ImageView.h"

namespace mixlo {

// A button of the controller bar: a disclosure mark centred 10 points above
// its bottom edge, and a locked state that shows the lock image left of the
// title and moves the title right by the image's width. Main thread only.
class MXTMidiBarButton : public MXTButton {
    MIXLO_OBJECT(MXTMidiBarButton)
public:
    static constexpr double kDisclosureBottomMargin = 10;

    MXTMidiBarButton() = default;
    explicit MXTMidiBarButton(const Rect& frame) : MXTButton(frame) {}

    ImageView* disclosureImageView() const { return disclosureImageView_.get(); }
    bool isLocked() const { return locked_; }
    void setLocked(bool locked);
    // Where the title's line box moves inside the bounds (the lock's width at the left while locked).
    EdgeInsets titleEdgeInsets() const { return titleInsets_; }

    void awakeFromNib() override;
    void layoutSubviews() override;
    Rect titleRect() const override;

private:
    Ref<ImageView> disclosureImageView_;
    EdgeInsets titleInsets_;
    bool locked_ = false;
};

}  // namespace mixlo
