// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVMediaDetailsView.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A collection's row in a master list (an artist, album, genre or playlist):
// the drawn details view with the collection's name over the whole content,
// drawn selected or touched in the theme's colours. An image set on the
// cell's image view stands before the title. Main thread.
class PVMediaEntityTableViewCell : public TableViewCell {
    MIXLO_OBJECT(PVMediaEntityTableViewCell)
public:
    static constexpr double kRowHeight = 44;
    static constexpr const char* kReuseIdentifier = "PVMediaEntityCell";
    static constexpr double kIconGap = 5;  // from the icon to the details

    PVMediaEntityTableViewCell();

    PVMediaDetailsView& detailsView() const { return *details_; }
    void setTitle(std::string title);
    void setStyles(const Dictionary& styles) { details_->setStyles(styles); }
    // The colour behind a selected row ("selectedBackgroundView.backgroundColor").
    void setCellStyles(const Dictionary& styles);

    void setSelected(bool on, bool animated) override;
    void setHighlighted(bool on, bool animated) override;
    void prepareForReuse() override;
    void layoutSubviews() override;

private:
    Ref<PVMediaDetailsView> details_;
};

}  // namespace mixlo
