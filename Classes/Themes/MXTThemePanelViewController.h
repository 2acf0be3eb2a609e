// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// The theme chooser ("Skin"): one row per enabled theme with its display
// name and icon, a checkmark on the current theme. Tapping a row moves the
// checkmark at once and applies the theme on a later pass of the run loop,
// after the table has shown it. Holds no state of its own. Main thread only.
class MXTThemePanelViewController : public TableViewController {
    MIXLO_OBJECT(MXTThemePanelViewController)
public:
    static constexpr const char* kCellIdentifier = "MXTThemeCell";

    MXTThemePanelViewController();

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;
};

}  // namespace mixlo
