// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/CollectionView.h"

namespace mixlo {

// The library's grid: 226 x 284-point tiles (or the size a screen sets)
// flowing down in as many columns as fit between 11-point margins, the spare width shared out evenly beside
// and between the columns (re-spread at each layout), 5 points above and
// below. Main thread.
class PVMediaCollectionView : public CollectionView {
    MIXLO_OBJECT(PVMediaCollectionView)
public:
    static constexpr Size kItemSize{226, 284};
    static constexpr double kMargin = 11, kVerticalInset = 5;

    explicit PVMediaCollectionView(const Rect& frame);

    // The side inset of the tiles at `width`: 768 gives 23, 1024 gives 24.
    static double sideInset(double width) { return sideInset(width, kItemSize.width, kMargin); }
    // The same for tiles `itemWidth` wide with `margin` kept at each side:
    // n = floor((width - 2 margin) / itemWidth) columns (at least one), the
    // spare width shared by the n + 1 gaps, rounded up.
    static double sideInset(double width, double itemWidth, double margin);

    // Tiles of another size, with `margin` kept at each side when counting columns.
    void setItemSize(Size size, double margin);

    void layoutSubviews() override;

private:
    double margin_ = kMargin;
};

}  // namespace mixlo
