// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(TableViewController, ViewController) {
    builder.mainThreadOnly()
        .property("tableView", [](TableViewController& c) { return Value(static_cast<Object*>(&c.tableView())); })
        .property("clearsSelectionOnViewWillAppear", &TableViewController::clearsSelectionOnViewWillAppear,
                  &TableViewController::setClearsSelectionOnViewWillAppear)
        .property("editing", &TableViewController::isEditing,
                  [](TableViewController& c, const Value& v) { c.setEditing(v.boolValue(), false); });
}

TableViewController::~TableViewController() {
    if (auto* table = isViewLoaded() ? dynamic_cast<TableView*>(view()) : nullptr) {
        if (table->dataSource() == this) table->setDataSource(nullptr);
        if (table->delegate() == this) table->setDelegate(nullptr);
    }
}

void TableViewController::loadView() {
    ViewController::loadView();
    Ref<TableView> table(isViewLoaded() ? dynamic_cast<TableView*>(view()) : nullptr);
    if (!table) {
        table = make<TableView>(Rect{0, 0, 320, 480}, style_);
        table->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        setView(table);
    }
    style_ = table->style();
    if (!table->dataSource()) table->setDataSource(this);
    if (!table->delegate()) table->setDelegate(this);
}

TableView& TableViewController::tableView() { return static_cast<TableView&>(*view()); }

void TableViewController::setEditing(bool on, bool animated) {
    editing_ = on;
    tableView().setEditing(on, animated);
}

void TableViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    TableView& table = tableView();
    if (clearsSelection_) {
        if (auto selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, animated);
    }
}

}  // namespace mixlo
