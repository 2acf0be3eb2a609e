// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A row of the effect chooser: the effect's name with a star in a column of
// its own before it, selected while the effect is a favourite. Main thread.
class MXTEffectTableViewCell : public TableViewCell {
    MIXLO_OBJECT(MXTEffectTableViewCell)
public:
    // The star's leading edge from the content's, and the column the content leaves it.
    static constexpr double kFavouriteButtonLeading = -27.0;
    static constexpr double kStarColumn = 36.0;

    MXTEffectTableViewCell();

    Button& favouriteButton() const { return *favouriteButton_; }

    void layoutSubviews() override;

private:
    Ref<Button> favouriteButton_;
};

// The header of a pack's rows: the pack's icon and name.
class MXTEffectsPanelBuiltInSectionHeaderView : public View {
    MIXLO_OBJECT(MXTEffectsPanelBuiltInSectionHeaderView)
public:
    static constexpr double kHeight = 44.0;

    MXTEffectsPanelBuiltInSectionHeaderView();

    Label& titleLabel() const { return *titleLabel_; }
    ImageView& iconView() const { return *iconView_; }

private:
    Ref<Label> titleLabel_;
    Ref<ImageView> iconView_;
};

}  // namespace mixlo
