// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

// A deck's key: a clef, the key text and a disclosure arrow kept together,
// centred (content mode 1), left (7) or right (8), or with the text centred
// and the clef hung to its left (any other mode; a group too wide for the
// view is shifted right and loses its arrow). Its adjustment views are
// stretched to 4 points before or after the group, or across it while the
// view is hidden. A tap opens the deck's key panel
// ("MXTKeyPanelViewController") pointing at the text. Main thread only.
class MXTKeyDisplayView : public View {
    MIXLO_OBJECT(MXTKeyDisplayView)
public:
    static constexpr const char* kPanelClassName = "MXTKeyPanelViewController";

    MXTKeyDisplayView();

    std::int32_t turntableNumber() const { return turntableNumber_; }
    void setTurntableNumber(std::int32_t n) { turntableNumber_ = n; }
    unsigned popoverArrowDirection() const { return popoverArrowDirection_; }
    void setPopoverArrowDirection(unsigned arrows) { popoverArrowDirection_ = arrows; }
    const std::vector<Ref<View>>& adjustmentViews() const { return adjustmentViews_; }
    void setAdjustmentViews(std::vector<Ref<View>> views);
    const Ref<ImageView>& clefView() const { return clef_; }
    const Ref<Label>& keyLabelView() const { return label_; }
    const Ref<ImageView>& disclosureView() const { return disclosure_; }

    std::string key() const { return label_->text(); }
    void setKey(const std::string& key);  // empty: "-"
    bool isHighlighted() const { return label_->isHighlighted(); }
    void setHighlighted(bool on);

    void setHidden(bool hidden) override;
    void awakeFromNib() override;
    void layoutSubviews() override;
    void layoutAdjustmendViews();
    void touchesEnded(const Touches& touches, const TouchEvent& event) override;
    // The rectangle in the label the key panel points at.
    Rect panelAnchor() const;

private:
    std::int32_t turntableNumber_ = 0;
    unsigned popoverArrowDirection_ = 0;
    std::vector<Ref<View>> adjustmentViews_;
    Ref<ImageView> clef_, disclosure_;
    Ref<Label> label_;
};

}  // namespace mixlo
