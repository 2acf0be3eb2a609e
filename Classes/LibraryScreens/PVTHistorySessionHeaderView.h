// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace mixlo {

// The bar over a set's tracks: the song count ("1 Song", "N Songs") at the
// left with Rename... after it, More... and the export button at the right
// (the export button ends 35 points from the edge). The gaps are 20 points
// in a regular width at least 320 points wide, else 10; the count gives way
// first, cut at its tail. Main thread only.
class PVTHistorySessionHeaderView : public View {
    MIXLO_OBJECT(PVTHistorySessionHeaderView)
public:
    static constexpr double kHeight = 58;

    PVTHistorySessionHeaderView(Ref<Button> renameButton, Ref<Button> moreButton, Ref<Button> exportButton);

    Label& itemCountLabel() const { return *count_; }
    Button& renameSessionButton() const { return *rename_; }
    Button& moreButton() const { return *more_; }
    Button& exportButton() const { return *export_; }
    // "1 Song", "N Songs"; nothing for none.
    void setCount(std::size_t count);

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection&) override { setNeedsLayout(); }

private:
    Ref<Label> count_;
    Ref<Button> rename_, more_, export_;
};

}  // namespace mixlo
