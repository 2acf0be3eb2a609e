// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"
#include "platform/ui/lists/CollectionReusableView.h"

namespace mixlo {

// A named section's title over its tiles in a group grid: one line at the
// tiles' left margin, vertically centred in the header's height.
class PVTMediaGroupCollectionViewSectionHeaderView : public CollectionReusableView {
    MIXLO_OBJECT(PVTMediaGroupCollectionViewSectionHeaderView)
public:
    static constexpr const char* kReuseIdentifier = "sectionHeaderView";
    static constexpr double kHeight = 58, kLeftInset = 16;

    PVTMediaGroupCollectionViewSectionHeaderView();
    Label& label() const { return *label_; }
    void layoutSubviews() override;

private:
    Ref<Label> label_ = make<Label>();
};

}  // namespace mixlo
