// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// The DJ sets by name ("History"; "Previous Sessions" without the running
// set): a row pushes its set's panel, Edit deletes sets. Follows the
// history's changes. Main thread only.
class MXTHistoryPanelController : public TableViewController {
    MIXLO_OBJECT(MXTHistoryPanelController)
public:
    MXTHistoryPanelController();
    ~MXTHistoryPanelController() override;

    bool hideCurrentSession() const { return hideCurrentSession_; }
    void setHideCurrentSession(bool hide) { hideCurrentSession_ = hide; }
    bool currentSessionHidden() const;
    void updateNavigationButtons();
    void setEditing(bool on, bool animated) override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView&, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    void sessionsChanged(const Change& change);

    bool hideCurrentSession_ = false;
    bool tableIsHidingCurrentSession_ = false;
    Ref<Observation> sessionsObservation_;
};

}  // namespace mixlo
