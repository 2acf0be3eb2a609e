// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"

namespace mixlo {

class FX;
class Control;

// The effects tool's manual page for the deck's first effect slot: its name
// (tag 1) with previous and next buttons (2, 3), an on/off button (8), and
// either a one-axis pad (4: held, it switches the effect on and sets its
// parameter) or two sliders on their own page (5: parameter 7, wet/dry 10).
// Which of the two shows is one user default for both decks and every
// layout, read each time the page appears. Mode buttons (tags 0 and 1) sit
// in tag 21 in landscape and in tag 20 elsewhere. A file that lacks one of
// the pad, the sliders page, either mode-button group or the controls panel
// (30) loads without it, with one warning. Main thread.
class MXTEffectsManualToolViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTEffectsManualToolViewController)
public:
    MXTEffectsManualToolViewController(int turntableNumber, int viewMode);
    ~MXTEffectsManualToolViewController() override;

    std::string fxName() const { return "fx1"; }
    Ref<FX> fx() const;
    // The user default holding the mode: 0 the pad, 1 the sliders, any other number neither.
    std::string selectedModeUserDefaultsKey() const { return className(); }

    void selectToolMode(std::int64_t mode);
    void a_selectToolMode(Control& sender);

    // Opens the slot's effect chooser; it points down in the waveform
    // layouts, up elsewhere.
    void a_showEffectsPanel(Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void bindControls() override;
    void unbindControls() override;
};

}  // namespace mixlo
