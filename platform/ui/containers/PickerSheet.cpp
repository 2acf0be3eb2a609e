// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/containers/PickerSheet.h"

#include <algorithm>
#include <cmath>

#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PickerSheet, ViewController) {
    builder.mainThreadOnly().property("title", &PickerSheet::title).property("initialRow", [](PickerSheet& p) {
        return Value(static_cast<std::int32_t>(p.initialRow()));
    });
}

namespace {
constexpr const char* kCellIdentifier = "PickerCell";
constexpr double kCornerRadius = 13;
constexpr double kTitleHeight = 44;
constexpr double kCancelHeight = 57;
constexpr double kMargin = 8;
constexpr double kDimAlpha = 0.4;
}  // namespace

// Covers the window: dimmed behind a bottom sheet, clear behind a popover.
// A touch that misses the panel cancels.
class PickerSheet::Backdrop : public View {
public:
    explicit Backdrop(PickerSheet* owner) : owner_(owner) {}
    void layoutSubviews() override {
        if (Ref<PickerSheet> owner = owner_.lock()) owner->layout();
    }
    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        if (touches.empty() || touches[0]->view() != this) return;
        if (Ref<PickerSheet> owner = owner_.lock()) owner->close();
    }
    void touchesMoved(const Touches&, const TouchEvent&) override {}
    void touchesEnded(const Touches&, const TouchEvent&) override {}
    void touchesCancelled(const Touches&, const TouchEvent&) override {}

private:
    WeakRef<PickerSheet> owner_;
};

PickerSheet::PickerSheet(std::string title, std::vector<std::string> rows, int initialRow, DoneHandler done)
    : title_(std::move(title)), rows_(std::move(rows)), initialRow_(initialRow), done_(std::move(done)) {
    setModalPresentationStyle(PresentationStyle::OverFullScreen);
}

void PickerSheet::setSourceRect(const Rect& rect, View* view) {
    sourceRect_ = rect;
    sourceView_ = view;
    if (isViewLoaded()) this->view()->setNeedsLayout();
}

bool PickerSheet::showsAsPopover() const {
    return traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular && sourceView_.lock();
}

void PickerSheet::loadView() {
    auto backdrop = make<Backdrop>(this);
    backdrop->setFrame({0, 0, 320, 480});
    backdrop->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    panel_ = make<View>();
    group_ = make<View>();
    cancelGroup_ = make<View>();
    for (View* g : {group_.get(), cancelGroup_.get()}) {
        g->setBackgroundColor(Color::white(0.97));
        g->layer().setCornerRadius(kCornerRadius);
        g->setClipsToBounds(true);
        panel_->addSubview(Ref<View>(g));
    }
    auto label = make<Label>(Rect{0, 0, 0, kTitleHeight});
    label->setText(title_);
    label->setFont(Font::boldSystemFont(13));
    label->setTextColor(Color::white(0.56));
    label->setTextAlignment(TextAlignment::Center);
    titleLabel_ = label;
    group_->addSubview(titleLabel_);
    table_ = make<TableView>(Rect{0, 0, 0, 0}, TableViewStyle::Plain);
    table_->setRowHeight(kRowHeight);
    table_->setBackgroundColor(Color::clear());
    table_->setDataSource(this);
    table_->setDelegate(this);
    group_->addSubview(table_);
    cancel_ = make<Button>();
    cancel_->setTitle(localizedString("Cancel"), ControlStateNormal);
    cancel_->setTitleColor(defaultControlTint(), ControlStateNormal);
    cancel_->setTitleFont(Font::boldSystemFont(17));
    cancel_->addTarget(
        nullptr,
        [weak = WeakRef<PickerSheet>(this)](Control&) {
            if (Ref<PickerSheet> self = weak.lock()) self->close();
        },
        ControlEventTouchUpInside);
    cancelGroup_->addSubview(cancel_);
    backdrop->addSubview(panel_);
    setView(backdrop);
}

void PickerSheet::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) view()->setNeedsLayout();
}

void PickerSheet::layout() {
    const Rect b = view()->bounds();
    const bool popover = showsAsPopover();
    view()->setBackgroundColor(popover ? Color::clear() : Color::rgba(0, 0, 0, kDimAlpha));
    const double width = popover ? kPopoverWidth : std::max(0.0, b.size.width - 2 * kMargin);
    const double titleHeight = title_.empty() ? 0 : kTitleHeight;
    // As many rows as fit: a popover stops at a few and a half, so the cut
    // row shows that the list scrolls; a sheet keeps below the top margin.
    const double chrome = titleHeight + (popover ? 0 : kCancelHeight + kMargin) + 2 * kMargin;
    const double room = popover ? kPopoverRows * kRowHeight : std::max(kRowHeight, b.size.height - chrome);
    const double listHeight = std::min(room, static_cast<double>(rows_.size()) * kRowHeight);
    titleLabel_->setHidden(title_.empty());
    titleLabel_->setFrame({kMargin, 0, std::max(0.0, width - 2 * kMargin), titleHeight});
    table_->setFrame({0, titleHeight, width, listHeight});
    const double height = titleHeight + listHeight;
    group_->setFrame({0, 0, width, height});
    cancelGroup_->setHidden(popover);
    cancel_->setFrame({0, 0, width, kCancelHeight});
    if (popover) {
        Ref<View> source = sourceView_.lock();
        const Rect anchor = source->convertRect(sourceRect_, view());
        panel_->setFrame(PopoverController::placement({width, height}, anchor, PopoverArrowAny, b, nullptr));
        group_->setFrame({0, 0, width, panel_->bounds().size.height});
    } else {
        cancelGroup_->setFrame({0, height + kMargin, width, kCancelHeight});
        const double total = height + kMargin + kCancelHeight;
        panel_->setFrame({kMargin, b.size.height - kMargin - total, width, total});
    }
    if (!scrolledToInitial_ && initialRow_ >= 0 && initialRow_ < static_cast<int>(rows_.size())) {
        scrolledToInitial_ = true;
        table_->layoutIfNeeded();
        table_->scrollToRow({0, initialRow_}, TableViewScrollPosition::Middle, false);
    }
}

void PickerSheet::close() {
    Ref<PickerSheet> keep(this);
    if (presentingViewController()) dismissViewControllerAnimated(true);
}

void PickerSheet::choose(int row) {
    Ref<PickerSheet> keep(this);
    DoneHandler done = done_;
    close();
    if (done) done(row);
}

int PickerSheet::numberOfRows(TableView&, int section) { return section == 0 ? static_cast<int>(rows_.size()) : 0; }

Ref<TableViewCell> PickerSheet::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::clear());
    }
    const bool valid = path.row >= 0 && path.row < static_cast<int>(rows_.size());
    cell->textLabel().setText(valid ? rows_[static_cast<std::size_t>(path.row)] : std::string());
    cell->setAccessoryType(path.row == initialRow_ ? TableViewCellAccessory::Checkmark : TableViewCellAccessory::None);
    return cell;
}

void PickerSheet::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, false);
    if (path.section == 0 && path.row >= 0 && path.row < static_cast<int>(rows_.size())) choose(path.row);
}

}  // namespace mixlo
