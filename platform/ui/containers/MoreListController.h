// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <vector>

#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// The table behind a tab bar's "More" tab: one row per controller that has
// no tab of its own (its item's title and image, with a disclosure mark); a
// tap on a row tells the chooser its position in that list.
class MoreListController : public TableViewController {
    MIXLO_OBJECT(MoreListController)
public:
    MoreListController();

    void setControllers(std::vector<Ref<ViewController>> controllers);
    void setChooser(std::function<void(std::size_t index)> chooser) { chooser_ = std::move(chooser); }

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    std::vector<Ref<ViewController>> controllers_;
    std::function<void(std::size_t)> chooser_;
};

}  // namespace mixlo
