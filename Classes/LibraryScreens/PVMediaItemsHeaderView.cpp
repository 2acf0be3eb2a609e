// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaItemsHeaderView.h"

#include <algorithm>

#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaItemsHeaderView, View) { builder.mainThreadOnly(); }

namespace {
constexpr double kSortTitleRightMargin = 45;  // from the right edge to the end of "Sort"
constexpr double kCountLeft = 15;
}  // namespace

std::string formatWithCount(std::string_view format, long long count) {
    std::string out;
    bool filled = false;
    for (std::size_t i = 0; i < format.size(); ++i) {
        if (!filled && format[i] == '%') {
            for (std::string_view spec : {"%ld", "%d", "%@"}) {
                if (format.substr(i, spec.size()) == spec) {
                    out += std::to_string(count);
                    i += spec.size() - 1;
                    filled = true;
                    break;
                }
            }
            if (filled) continue;
        }
        out += format[i];
    }
    return out;
}

PVMediaItemsHeaderView::PVMediaItemsHeaderView(Ref<PVMediaItemSortButton> sortButton, Ref<Button> moreButton)
    : View(Rect{0, 0, 320, kHeight}),
      count_(make<Label>(Rect{kCountLeft, 0, 100, kHeight})),
      sort_(std::move(sortButton)),
      more_(std::move(moreButton)) {
    count_->setFont(Font::boldSystemFont(17));
    count_->setLineBreakMode(LineBreakMode::TruncateTail);
    for (const Ref<View>& v : {Ref<View>(count_), Ref<View>(sort_), Ref<View>(more_)}) addSubview(v);
}

void PVMediaItemsHeaderView::setCount(std::size_t count) {
    count_->setText(count == 1 ? localizedString("1 Song")
                               : formatWithCount(localizedString("%d Songs"), static_cast<long long>(count)));
}

void PVMediaItemsHeaderView::layoutSubviews() {
    const Rect b = bounds();
    const bool regular = traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
    // A button's title sits centred in its frame, which is 16 points wider.
    auto titleInset = [](const Button& button) {
        return (button.frame().size.width - button.titleRect().size.width) / 2;
    };
    Rect sort = sort_->frame();
    sort.origin = {b.maxX() - kSortTitleRightMargin + titleInset(*sort_) - sort.size.width,
                   (kHeight - sort.size.height) / 2};
    sort_->setFrame(sort);
    Rect more = more_->frame();
    const double sortTitleStart = sort.minX() + titleInset(*sort_);
    const double moreTitleEnd = sortTitleStart - (regular ? 20 : 10);
    more.origin = {moreTitleEnd + titleInset(*more_) - more.size.width, (kHeight - more.size.height) / 2};
    more_->setFrame(more);
    count_->setFrame({kCountLeft, 0, std::max(0.0, more.minX() - kCountLeft), kHeight});
}

}  // namespace mixlo
