// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/Turntable.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// A small popover list of auto-loop lengths for one deck, 1/16 to 32 beats
// (ten rows, each twice the last). The deck's current length is bold in the
// tint colour and follows changes made elsewhere while the list is open;
// picking a row sets the length and closes the panel. Main thread.
class MXTLoopDurationPanelController : public TableViewController {
    MIXLO_OBJECT(MXTLoopDurationPanelController)
public:
    static constexpr int kRowCount = 10;
    static constexpr double kWidth = 76.0;

    explicit MXTLoopDurationPanelController(Ref<Turntable> turntable);
    ~MXTLoopDurationPanelController() override;

    const Ref<Turntable>& turntable() const { return turntable_; }
    // 1/16 of a beat doubled `row` times; rows below 1 give 1/16.
    static float beatIntervalForRow(int row);
    // 76 points wide and as tall as the rows.
    Size contentSizeForPopover();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    Ref<Turntable> turntable_;
    Ref<Observation> intervalObservation_;
};

}  // namespace mixlo
