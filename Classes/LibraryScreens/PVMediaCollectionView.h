// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/CollectionView.h"

namespace mixlo {

// The library's grid: 226 x 284-point tiles flowing down in as many columns
// as fit between 11-point margins, the spare width shared out evenly beside
// and between the columns (re-spread at each layout), 5 points above and
// below. Main thread.
class PVMediaCollectionView : public CollectionView {
    MIXLO_OBJECT(PVMediaCollectionView)
public:
    static constexpr Size kItemSize{226, 284};
    static constexpr double kMargin = 11, kVerticalInset = 5;

    explicit PVMediaCollectionView(const Rect& frame);

    // The side inset of the tiles at `width`: 768 gives 23, 1024 gives 24.
    static double sideInset(double width);

    void layoutSubviews() override;
};

}  // namespace mixlo
