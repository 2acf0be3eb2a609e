// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ToolsScreens/MXTLoopDurationPanelController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/Model/Transformers/BeatIntervalTransformer.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {
constexpr const char* kCellIdentifier = "Cell";
}

MIXLO_DEFINE_CLASS(MXTLoopDurationPanelController, TableViewController) { builder.mainThreadOnly(); }

MXTLoopDurationPanelController::MXTLoopDurationPanelController(Ref<Turntable> turntable)
    : TableViewController(TableViewStyle::Plain), turntable_(std::move(turntable)) {
    WeakRef<MXTLoopDurationPanelController> weak(this);
    intervalObservation_ = turntable_->observe("autoLoopBeatInterval", 0, [weak](const Change&) {
        if (auto self = weak.lock(); self && self->isViewLoaded()) {
            self->tableView().reloadData();
            self->setPreferredContentSize(self->contentSizeForPopover());
        }
    });
}

MXTLoopDurationPanelController::~MXTLoopDurationPanelController() {
    if (intervalObservation_) intervalObservation_->invalidate();
}

float MXTLoopDurationPanelController::beatIntervalForRow(int row) {
    float beats = 0.0625f;
    for (int i = 1; i <= row; ++i) beats *= 2;
    return beats;
}

Size MXTLoopDurationPanelController::contentSizeForPopover() {
    tableView().reloadData();
    tableView().layoutIfNeeded();
    return {kWidth, tableView().contentSize().height};
}

void MXTLoopDurationPanelController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString("Loop Duration"));
    WeakRef<MXTLoopDurationPanelController> weak(this);
    navigationItem().setLeftBarButtonItem(BarButtonItem::system(BarButtonItem::SystemItem::Done, [weak] {
        if (auto self = weak.lock()) dismissAnimated(*self);
    }));
    setPreferredContentSize(contentSizeForPopover());
}

void MXTLoopDurationPanelController::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    if (Window* window = view()->window()) updateStatusBarHiddenState(*this, window->interfaceOrientation());
}

void MXTLoopDurationPanelController::willRotateToInterfaceOrientation(int orientation, double duration) {
    TableViewController::willRotateToInterfaceOrientation(orientation, duration);
    updateStatusBarHiddenState(*this, orientation);
}

int MXTLoopDurationPanelController::numberOfRows(TableView&, int) { return kRowCount; }

Ref<TableViewCell> MXTLoopDurationPanelController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
        cell->textLabel().setTextAlignment(TextAlignment::Center);
    }
    const float beats = beatIntervalForRow(path.row);
    cell->textLabel().setText(make<BeatIntervalTransformer>()->transformedValue(Value(beats)).stringValue());
    const bool current = turntable_->autoLoopBeatInterval() == beats;
    cell->textLabel().setFont(current ? Font::boldSystemFont(17) : Font::systemFont(17));
    cell->textLabel().setTextColor(current ? table.tintColor() : Color::white(0));
    // The last row draws no separator.
    cell->setSeparatorInset(path.row == kRowCount - 1 ? table.bounds().size.width : 0.0);
    return cell;
}

void MXTLoopDurationPanelController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    turntable_->setAutoLoopBeatInterval(beatIntervalForRow(path.row));
    dismissAnimated(*this);
}

}  // namespace mixlo
