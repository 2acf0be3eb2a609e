// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PVLoadMoreCell.h"

#include <cmath>

#include "platform/runtime/StringTable.h"
#include "platform/ui/Label.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVLoadMoreCell, PViTunesTableViewCell) { builder.mainThreadOnly(); }

PVLoadMoreCell::PVLoadMoreCell() : PViTunesTableViewCell(TableViewCellStyle::Default, kReuseIdentifier) {
    indicator_ = make<ActivityIndicator>(Rect{0, 0, 20, 20});
    indicator_->setColor(Color::white(0.5));
    indicator_->setBackgroundColor(Color::clear());
    indicator_->setOpaque(false);
    indicator_->setHidesWhenStopped(true);
    contentView().addSubview(indicator_);
    textLabel().setTextAlignment(TextAlignment::Center);
    textLabel().setFont(Font::boldSystemFont(14));
    textLabel().setText(localizedString("Load More"));
}

void PVLoadMoreCell::setLoading(bool loading) {
    loading_ = loading;
    if (loading) {
        indicator_->startAnimating();
        textLabel().setText(localizedString("Loading..."));
    } else {
        indicator_->stopAnimating();
        textLabel().setText(localizedString("Load More"));
    }
    setNeedsLayout();
}

void PVLoadMoreCell::layoutSubviews() {
    PViTunesTableViewCell::layoutSubviews();
    const Rect content = contentView().bounds();
    const Size fit = textLabel().sizeThatFits({content.size.width, content.size.height});
    const Rect label{std::floor((content.size.width - fit.width) / 2),
                     std::floor((content.size.height - fit.height) / 2), fit.width, fit.height};
    textLabel().setFrame(label);
    const Size spinner = indicator_->bounds().size;
    indicator_->setFrame({label.minX() - 10 - spinner.width, std::floor((content.size.height - spinner.height) / 2),
                          spinner.width, spinner.height});
}

}  // namespace mixlo
