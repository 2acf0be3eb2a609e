// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"

namespace mixlo {

// The store list's header: one centred line in the system font at 12 points
// filling the header. Main thread only.
class PViTunesSectionHeader : public View {
    MIXLO_OBJECT(PViTunesSectionHeader)
public:
    PViTunesSectionHeader();

    Label& titleLabel() { return *titleLabel_; }
    // A theme's header style: "backgroundColor", "titleLabel.textColor".
    void setStyles(const Dictionary& styles);
    void layoutSubviews() override;

private:
    Ref<Label> titleLabel_;
};

}  // namespace mixlo
