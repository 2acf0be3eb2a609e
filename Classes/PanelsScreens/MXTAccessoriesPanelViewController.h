// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Value.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// "Accessories": hardware that works with the application, a split cable
// and a set of controllers, each with its picture; a tap opens the maker's
// page about it in the desktop's browser, tagged for the "accessories"
// campaign. Main thread only.
class MXTAccessoriesPanelViewController : public TableViewController {
    MIXLO_OBJECT(MXTAccessoriesPanelViewController)
public:
    static constexpr std::int64_t kPictureTag = 123;
    static constexpr double kPictureRoom = 60;  // points left of the texts

    MXTAccessoriesPanelViewController() = default;

    // Sections of "title" and "rows"; a row has "title", maybe "detail",
    // "image" and "url". Made anew on every call.
    static Array accessories();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    const Value* row(IndexPath path);
    Array accessories_;  // of the table's last reload
};

}  // namespace mixlo
