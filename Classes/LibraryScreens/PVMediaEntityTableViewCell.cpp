// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"

#include <algorithm>

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaEntityTableViewCell, TableViewCell) { builder.mainThreadOnly(); }

PVMediaEntityTableViewCell::PVMediaEntityTableViewCell()
    : TableViewCell(TableViewCellStyle::Default, kReuseIdentifier),
      details_(make<PVMediaDetailsView>(Rect{0, 0, 320, kRowHeight})) {
    details_->setEnabled(true);
    contentView().addSubview(details_);
}

void PVMediaEntityTableViewCell::setTitle(std::string title) {
    details_->setTitle(std::move(title));
    details_->setNeedsDisplay();
}

void PVMediaEntityTableViewCell::setCellStyles(const Dictionary& styles) {
    selectedBackgroundView().setBackgroundColor(styles.get("selectedBackgroundView.backgroundColor").objectAs<Color>());
}

void PVMediaEntityTableViewCell::setSelected(bool on, bool animated) {
    TableViewCell::setSelected(on, animated);
    details_->setSelected(on);
}

void PVMediaEntityTableViewCell::setHighlighted(bool on, bool animated) {
    TableViewCell::setHighlighted(on, animated);
    details_->setHighlighted(on);
}

void PVMediaEntityTableViewCell::prepareForReuse() {
    TableViewCell::prepareForReuse();
    details_->setSelected(false);
    details_->setHighlighted(false);
}

void PVMediaEntityTableViewCell::layoutSubviews() {
    TableViewCell::layoutSubviews();
    const Rect bounds = contentView().bounds();
    // An icon stands before the title, outside the drawn details; without
    // one the details start at the row's indentation (a tree's nested rows).
    const double left = imageView().image() ? imageView().frame().maxX() + kIconGap
                                            : indentationLevel() * indentationWidth();
    details_->setFrame({left, 0, std::max(0.0, bounds.size.width - left), bounds.size.height});
}

}  // namespace mixlo
