// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// A controller whose view is a table that it feeds and hears: subclasses
// override the data source and delegate calls. Its interface file's root
// may be the table; otherwise it makes one of its style. The selection
// fades out whenever the view appears again.
class TableViewController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    MIXLO_OBJECT(TableViewController)
public:
    TableViewController() = default;
    explicit TableViewController(TableViewStyle style) : style_(style) {}
    ~TableViewController() override;

    TableView& tableView();
    TableViewStyle style() const { return style_; }
    bool clearsSelectionOnViewWillAppear() const { return clearsSelection_; }
    void setClearsSelectionOnViewWillAppear(bool on) { clearsSelection_ = on; }
    bool isEditing() const { return editing_; }
    virtual void setEditing(bool on, bool animated);

    void loadView() override;
    void viewWillAppear(bool animated) override;
    int numberOfRows(TableView&, int) override { return 0; }
    Ref<TableViewCell> cellForRow(TableView&, IndexPath) override { return nullptr; }

private:
    TableViewStyle style_ = TableViewStyle::Plain;
    bool clearsSelection_ = true, editing_ = false;
};

}  // namespace mixlo
