// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"

namespace mixlo {

class PVMessageView;

class PVMessageViewDelegate {
public:
    virtual ~PVMessageViewDelegate() = default;
    virtual void messageViewWasDismissed(PVMessageView& view) = 0;
};

// A banner standing in for a list: a message in bold 18, centred in a
// 280 x 123 box in the middle; a tap tells the delegate only when the banner
// is tap-to-dismiss. Main thread only.
class PVMessageView : public View {
    MIXLO_OBJECT(PVMessageView)
public:
    PVMessageView();

    Label& messageLabel() { return *messageLabel_; }
    bool tapToDismiss() const { return tapToDismiss_; }
    void setTapToDismiss(bool on) { tapToDismiss_ = on; }
    // Not retained.
    void setDelegate(PVMessageViewDelegate* delegate) { delegate_ = delegate; }

    void layoutSubviews() override;
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;

private:
    Ref<Label> messageLabel_;
    PVMessageViewDelegate* delegate_ = nullptr;
    bool tapToDismiss_ = false;
};

}  // namespace mixlo
