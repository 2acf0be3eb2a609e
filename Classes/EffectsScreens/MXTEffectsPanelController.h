// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/Observation.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

class FX;
class Turntable;
class Button;

// The effect chooser of one deck's effect slot, shown in a navigation
// controller: the packs of the chosen kind section by section, each pack's
// effects as rows (the slot's own checked), or the favourites. A row's star
// adds the effect to the favourites or takes it out; choosing a row gives
// the slot that effect and closes the panel. An optional footer with two
// sliders sets the slot's parameter and wet/dry mix and follows them when
// they change elsewhere. Main thread.
class MXTEffectsPanelController : public ViewController, public TableViewDataSource, public TableViewDelegate {
    MIXLO_OBJECT(MXTEffectsPanelController)
public:
    MXTEffectsPanelController(Ref<FX> fx, Ref<Turntable> turntable);
    ~MXTEffectsPanelController() override;

    FX& fx() const { return *fx_; }
    Turntable& turntable() const { return *turntable_; }

    // 0, 1, 2: the packs of that kind; 3: the favourites.
    int selectedSection() const { return selectedSection_; }
    void setSelectedSection(int section);
    bool showParameters() const;
    void setShowParameters(bool show);
    // The deck's third slot, or a deck past the second: no visual-effect sections.
    bool hideVisualEffects() const;
    Array fxPacks() const;

    int sectionSegmentedControlIndexForSection(int section) const;
    int sectionForSectionSegementedControlIndex(int index) const;

    void setEditing(bool editing, bool animated);

    TableView* tableView() const { return tableView_.get(); }
    View* footerView() const { return footerView_.get(); }
    View* favoritesPlaceholderView() const { return favoritesPlaceholderView_.get(); }
    SegmentedControl* fxSectionSegmentedControl() const { return fxSectionSegmentedControl_.get(); }
    Slider* parameterSlider() const { return parameterSlider_.get(); }
    Slider* wetDrySlider() const { return wetDrySlider_.get(); }

    void a_sectionDidChange(Control& sender);
    void a_favouriteFX(Button& sender);
    void a_fxParameterValueChanged(Control& sender);
    void a_fxWetDryValueChanged(Control& sender);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    Ref<View> viewForHeader(TableView&, int section) override;
    double heightForHeader(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    Array rowTypes(int section) const;
    void updatePlaceholderState();
    void showCurrentFX();
    void layoutTable();

    Ref<FX> fx_;
    Ref<Turntable> turntable_;
    int selectedSection_ = 0;
    Ref<TableView> tableView_;
    Ref<View> footerView_, favoritesPlaceholderView_;
    Ref<SegmentedControl> fxSectionSegmentedControl_;
    Ref<Slider> parameterSlider_, wetDrySlider_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
