// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTHistorySessionHeaderView.h"

#include <algorithm>

#include "Classes/LibraryScreens/PVMediaItemsHeaderView.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTHistorySessionHeaderView, View) { builder.mainThreadOnly(); }

namespace {
constexpr double kCountLeft = 8, kExportRightMargin = 35;
}  // namespace

PVTHistorySessionHeaderView::PVTHistorySessionHeaderView(Ref<Button> renameButton, Ref<Button> moreButton,
                                                         Ref<Button> exportButton)
    : View(Rect{0, 0, 320, kHeight}),
      count_(make<Label>(Rect{kCountLeft, 0, 100, kHeight})),
      rename_(std::move(renameButton)),
      more_(std::move(moreButton)),
      export_(std::move(exportButton)) {
    count_->setFont(Font::systemFont(17));
    count_->setLineBreakMode(LineBreakMode::TruncateTail);
    export_->setAccessibilityLabel(localizedString("Export"));
    for (const Ref<View>& v : {Ref<View>(count_), Ref<View>(rename_), Ref<View>(more_), Ref<View>(export_)})
        addSubview(v);
}

void PVTHistorySessionHeaderView::setCount(std::size_t count) {
    count_->setText(count == 0   ? std::string()
                    : count == 1 ? formatWithCount(localizedString("%d Song"), 1)
                                 : formatWithCount(localizedString("%d Songs"), static_cast<long long>(count)));
    setNeedsLayout();
}

void PVTHistorySessionHeaderView::layoutSubviews() {
    const Rect b = bounds();
    const bool fullScreen = traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Compact &&
                            b.size.width >= 320;
    const double spacing = fullScreen ? 20 : 10;
    auto fit = [](Button& button) { return button.sizeThatFits({1000, kHeight}); };
    const Size exportSize = fit(*export_), moreSize = fit(*more_), renameSize = fit(*rename_);
    // The export button sits one point above the centre line.
    export_->setFrame({b.maxX() - kExportRightMargin - exportSize.width, (kHeight - exportSize.height) / 2 - 1,
                       exportSize.width, exportSize.height});
    more_->setFrame({export_->frame().minX() - spacing - moreSize.width, (kHeight - moreSize.height) / 2,
                     moreSize.width, moreSize.height});
    const double countWidth =
        std::min(count_->sizeThatFits({1000, kHeight}).width,
                 std::max(0.0, more_->frame().minX() - 5 - renameSize.width - spacing - kCountLeft));
    count_->setFrame({kCountLeft, 0, countWidth, kHeight});
    rename_->setFrame(
        {kCountLeft + countWidth + spacing, (kHeight - renameSize.height) / 2, renameSize.width, renameSize.height});
}

}  // namespace mixlo
