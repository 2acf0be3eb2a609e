// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaItemSortButton.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"

namespace mixlo {

// The bar over a list of songs: the count ("12 Songs") at the left, the
// Sort and More... buttons at the right. Laid out at each layout: the Sort
// title ends 45 points from the right edge and More... ends 10 points (20
// at a regular width) before Sort begins; the count gives way first, cut at
// its tail. Main thread only.
class PVMediaItemsHeaderView : public View {
    MIXLO_OBJECT(PVMediaItemsHeaderView)
public:
    static constexpr double kHeight = 44;

    PVMediaItemsHeaderView(Ref<PVMediaItemSortButton> sortButton, Ref<Button> moreButton);

    Label& countLabel() const { return *count_; }
    PVMediaItemSortButton& sortButton() const { return *sort_; }
    Button& moreButton() const { return *more_; }
    // "1 Song", "N Songs" from the strings table.
    void setCount(std::size_t count);

    void layoutSubviews() override;
    void traitCollectionDidChange(const TraitCollection&) override { setNeedsLayout(); }

private:
    Ref<Label> count_;
    Ref<PVMediaItemSortButton> sort_;
    Ref<Button> more_;
};

// A strings-table format with one number: its first "%d", "%ld" or "%@"
// takes the number; any other "%" is printed as it stands.
std::string formatWithCount(std::string_view format, long long count);

}  // namespace mixlo
