// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// The themed row of the store's lists: filled with its background colour, a
// 1-point inset line along the top and a 1-point spacer line along the bottom
// from x 8; bold 17 title and plain 17 detail. Main thread only.
class PViTunesTableViewCell : public TableViewCell {
    MIXLO_OBJECT(PViTunesTableViewCell)
public:
    PViTunesTableViewCell(TableViewCellStyle style, std::string reuseIdentifier);

    Ref<Color> backgroundFillColor() const { return backgroundFillColor_; }
    void setBackgroundFillColor(Ref<Color> color);
    void setSpacerColor(Ref<Color> color);
    void setInsetColor(Ref<Color> color);
    void setTitleColor(Ref<Color> color);
    // A theme's row style: "backgroundFillColor", "spacerColor", "insetColor",
    // "titleColor", "selectedBackgroundView.backgroundColor".
    virtual void setCellStyles(const Dictionary& styles);

    void layoutSubviews() override;

protected:
    // The load-more row fills without lines.
    virtual bool drawsLines() const { return true; }

private:
    void drawCellBackground(cairo_t* cr, bool lines) const;

    Ref<View> fill_;
    Ref<Color> backgroundFillColor_, spacerColor_, insetColor_;
};

}  // namespace mixlo
