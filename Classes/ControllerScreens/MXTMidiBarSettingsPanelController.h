// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>

#include "platform/runtime/Observation.h"
#include "platform/ui/Switch.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// "Controller Settings", the bar's settings panel: the hamster switch (the
// user default "MXMidiHamsterSwitch", written at once) and the four
// crossfader curves, the mixer's current one checked. It follows the
// mixer's curve for its own lifetime, so a curve set elsewhere (a
// controller) moves the checkmark at once. Width 320 by the table's height.
// Main thread only.
class MXTMidiBarSettingsPanelController : public TableViewController {
    MIXLO_OBJECT(MXTMidiBarSettingsPanelController)
public:
    static constexpr double kWidth = 320;
    static constexpr int kCurveSection = 1, kCurveCount = 4;
    // The curves in row order: title key, image name, the mixer's style value.
    struct Curve {
        const char* titleKey;
        const char* imageName;
        std::int32_t style;
    };
    static constexpr Curve kCurves[kCurveCount] = {
        {"CrossfadeStyleMidLinear", "crossfader-curve-default.png", 1},
        {"CrossfadeStyleConstantPower", "crossfader-curve-constant-power.png", 3},
        {"CrossfadeStyleLinear", "crossfader-curve-linear.png", 0},
        {"CrossfadeStyleSquare", "crossfader-curve-cut.png", 2},
    };

    MXTMidiBarSettingsPanelController();
    ~MXTMidiBarSettingsPanelController() override;

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void willRotateToInterfaceOrientation(int orientation, double duration) override;
    // Reloads the table first, so the height is the present rows'.
    Size contentSizeForPopover();
    // The row's switch: the user default the row names takes its state.
    void toggleSwitch(Switch& sender);

    int numberOfSections(TableView&) override { return 2; }
    int numberOfRows(TableView&, int section) override { return section == kCurveSection ? kCurveCount : 1; }
    std::string titleForHeader(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    Ref<Observation> styleObservation_;
};

}  // namespace mixlo
