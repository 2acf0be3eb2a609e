// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

// What a library screen lays over its content when there is nothing to
// show: an image, a bold 18-point label, a regular 18-point sub-label and a
// button, centred across and stacked around the middle. With image and
// label the image ends about 6 points above the middle and the label starts
// 10 below it; on a phone in landscape the image rises 44 points instead,
// or, when `showImageIniPhoneLandscape` is off, hides and the label sits 20
// points above the middle. The sub-label hangs 15 points under the label,
// the button (only while it has a title) 30 points under both (10 on a
// phone in landscape). An empty text takes no part in the layout. Main thread.
class PVMediaPlaceholderView : public View {
    MIXLO_OBJECT(PVMediaPlaceholderView)
public:
    PVMediaPlaceholderView();
    explicit PVMediaPlaceholderView(const Rect& frame);

    ImageView& imageView() const { return *imageView_; }
    Label& label() const { return *label_; }
    Label& subLabel() const { return *subLabel_; }
    Button& actionButton() const { return *actionButton_; }
    bool showImageIniPhoneLandscape = true;

    // A theme's placeholder style: "image" (null clears it), "label.text",
    // "label.textColor", "subLabel.textColor"; other keys are ignored.
    void setStyles(const Dictionary& styles);

    void layoutSubviews() override;

private:
    Ref<ImageView> imageView_ = make<ImageView>();
    Ref<Label> label_ = make<Label>(), subLabel_ = make<Label>();
    Ref<Button> actionButton_ = make<Button>();
};

}  // namespace mixlo
