// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/HistoryScreens/MXTHistoryPanelController.h"

#include "Classes/App/Support/QOExtensions.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/HistoryScreens/MXTHistorySessionPanelController.h"
#include "Classes/Tracks/History/Rules/HistoryPanelRules.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaHistorySession.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

namespace {
using C = MXTHistoryPanelController;
constexpr const char* kHistoryControllerClassName = "QOHistoryController";

Ref<Object> historyObject() {
    return QOSingletonController::shared().sharedInstanceForClassWithName(kHistoryControllerClassName);
}

PVMediaHistoryDataSource* history() { return dynamic_cast<PVMediaHistoryDataSource*>(historyObject().get()); }
}  // namespace

MIXLO_DEFINE_CLASS(MXTHistoryPanelController, TableViewController) { builder.mainThreadOnly(); }

MXTHistoryPanelController::MXTHistoryPanelController() : TableViewController(TableViewStyle::Plain) {
    WeakRef<C> weak(this);
    if (Ref<Object> object = historyObject())
        sessionsObservation_ = object->observe("sessions", ObservingNew, [weak](const Change& change) {
            if (Ref<C> self = weak.lock()) self->sessionsChanged(change);
        });
}

MXTHistoryPanelController::~MXTHistoryPanelController() = default;

bool C::currentSessionHidden() const {
    Ref<Object> object = historyObject();
    return hideCurrentSession_ && object && !object->valueForKey("currentSession").isNilOrNull();
}

void C::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString(hideCurrentSession_ ? "Previous Sessions" : "History"));
    updateNavigationButtons();
}

void C::viewWillAppear(bool animated) {
    TableViewController::viewWillAppear(animated);
    tableView().reloadData();
    updateNavigationButtons();
    updatePopoverContentSize(*this, tableView());
    updateStatusBarHiddenState(*this, 3);
}

void C::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    setEditing(false, false);
}

void C::setEditing(bool on, bool animated) {
    TableViewController::setEditing(on, animated);
    if (isViewLoaded()) tableView().setEditing(on, animated);
    updateNavigationButtons();
}

void C::updateNavigationButtons() {
    if (!isViewLoaded() || numberOfRows(tableView(), 0) == 0) {
        navigationItem().setRightBarButtonItem(nullptr);
        return;
    }
    WeakRef<C> weak(this);
    auto toggle = [weak] {
        if (Ref<C> self = weak.lock()) self->setEditing(!self->isEditing(), true);
    };
    navigationItem().setRightBarButtonItem(isEditing() ? BarButtonItem::system(BarButtonItem::SystemItem::Done, toggle)
                                                       : make<BarButtonItem>(localizedString("Edit"), toggle));
}

void C::sessionsChanged(const Change& change) {
    if (!isViewLoaded()) return;
    TableView& table = tableView();
    std::vector<IndexPath> rows;
    bool reload = change.kind == ChangeKind::Setting || change.kind == ChangeKind::Replacement;
    for (std::size_t index : change.indexes) {
        std::optional<std::size_t> row = historyListRow(index, tableIsHidingCurrentSession_);
        if (!row) reload = true;
        if (row) rows.push_back({0, static_cast<int>(*row)});
    }
    if (reload || rows.empty())
        table.reloadData();
    else if (change.kind == ChangeKind::Insertion)
        table.insertRows(rows, TableViewRowAnimation::Automatic);
    else
        table.deleteRows(rows, TableViewRowAnimation::Automatic);
    if (numberOfRows(table, 0) == 0) setEditing(false, true);
    updateNavigationButtons();
}

int C::numberOfRows(TableView&, int) {
    tableIsHidingCurrentSession_ = currentSessionHidden();
    PVMediaHistoryDataSource* h = history();
    const std::size_t count = h ? h->sessions().size() : 0;
    if (tableIsHidingCurrentSession_) return count > 0 ? static_cast<int>(count - 1) : 0;
    return static_cast<int>(count);
}

Ref<TableViewCell> C::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell("Cell");
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, "Cell");
        cell->setBackgroundColor(Color::white(1));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    }
    PVMediaHistoryDataSource* h = history();
    const std::size_t index = static_cast<std::size_t>(path.row) + (tableIsHidingCurrentSession_ ? 1 : 0);
    auto* set = h && index < h->sessions().size() ? dynamic_cast<PVMediaHistorySession*>(h->sessions()[index].get())
                                                  : nullptr;
    cell->textLabel().setText(set ? set->name() : std::string());
    return cell;
}

void C::commitDelete(TableView&, IndexPath path) {
    if (PVMediaHistoryDataSource* h = history())
        h->removeObjectFromSessionsAtIndex(static_cast<std::size_t>(path.row) + (tableIsHidingCurrentSession_ ? 1 : 0));
}

void C::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    PVMediaHistoryDataSource* h = history();
    const std::size_t index = static_cast<std::size_t>(path.row) + (tableIsHidingCurrentSession_ ? 1 : 0);
    if (!h || index >= h->sessions().size()) return;
    if (NavigationController* navigation = navigationController())
        navigation->pushViewController(make<MXTHistorySessionPanelController>(h->sessions()[index]), true);
}

}  // namespace mixlo
