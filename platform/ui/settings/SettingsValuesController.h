// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/TableViewController.h"
#include "platform/ui/settings/SettingsSpecifier.h"

namespace mixlo {

class SettingsPageController;

// The choices of one multi-value row: a checkmark at the stored value (none
// when the stored value is not among them), and a tap stores the tapped
// choice through the page. Main thread only.
class SettingsValuesController : public TableViewController {
    MIXLO_OBJECT(SettingsValuesController)
public:
    SettingsValuesController() : TableViewController(TableViewStyle::Grouped) {}
    SettingsValuesController(SettingsPageController* page, Ref<SettingsSpecifier> specifier);

    SettingsSpecifier* specifier() const { return specifier_.get(); }

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;

private:
    WeakRef<SettingsPageController> page_;
    Ref<SettingsSpecifier> specifier_;
};

}  // namespace mixlo
