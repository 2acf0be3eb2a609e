// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Keys/ModelUserInfoKeys.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Label.h"
#include "platform/ui/Switch.h"
#include "platform/ui/lists/TableViewController.h"
#include "platform/ui/settings/SettingsPageController.h"

namespace mixlo {

// The application's settings panel, shown in a navigation controller in the
// popover: the output levels, split output with its footer, the skin, and
// the settings pages of "Root", whose delegate it is (hidden rows, the
// button rows and their actions, the MIDI-restart footer). Its cells,
// headers and version labels come from its interface file. A multi-channel
// output here is one of more than three channels. Main thread only.
class MXTSettingsPanelController : public TableViewController, public SettingsPageDelegate {
    MIXLO_OBJECT(MXTSettingsPanelController)
public:
    enum SectionId { Levels = 0, Output = 1, Settings = 6, Skin = 11 };

    MXTSettingsPanelController();
    ~MXTSettingsPanelController() override;

    const std::vector<int>& settingsSections() const { return sections_; }
    SettingsReader* settingsReader();

    bool splitOutputEnabled() const;
    bool hardwareAudioEnabled() const;
    bool hasMultiChannelOutput() const;

    // Hidden rows.
    std::set<std::string> keysToHideInSettings() const;
    void updateHiddenKeysForSettingsViewController(SettingsPageController& page, bool animated);

    void a_toggleSplitOutput(Switch& sender);
    void a_toggleHardwareAudio(Switch& sender);

    // Every orientation but upside down.
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    double heightForHeader(TableView&, int section) override;
    Ref<View> viewForHeader(TableView&, int section) override;
    double heightForFooter(TableView&, int section) override;
    Ref<View> viewForFooter(TableView&, int section) override;
    void didSelectRow(TableView&, IndexPath path) override;

    void settingsPageWillShow(SettingsPageController& page) override;
    Ref<TableViewCell> cellForSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) override;
    double heightForSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) override;
    void didSelectCustomViewSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) override;
    std::optional<std::string> titleForFooter(SettingsPageController&, TableView&, int section) override;

    // The footer of the output section: the text, then with a link " » Learn
    // more" (no-break spaces in the link text, which alone is underlined),
    // in a label that opens the link when tapped anywhere. The text is grey
    // unless a colour is given.
    static Ref<View> attributedFooterLabel(Size size, const std::string& text, const std::string& learnMoreLink,
                                           Ref<Color> color = nullptr);

    // Outlets of the interface file.
    TableViewCell* systemVolumeCell() const { return systemVolumeCell_.get(); }
    TableViewCell* masterVolumeCell() const { return masterVolumeCell_.get(); }
    TableViewCell* preCueingVolumeCell() const { return preCueingVolumeCell_.get(); }
    TableViewCell* cueMixCell() const { return cueMixCell_.get(); }
    Label* versionLabel() const { return versionLabel_.get(); }

private:
    void setupSettingsSections();
    int sectionId(int section) const;
    enum class OutputRow { SplitOutput, PreCueingVolume, CueMix, DeviceSetup };
    std::vector<OutputRow> outputRows() const;
    Ref<TableViewCell> levelCell(const Ref<TableViewCell>& cell, Ref<Color> background);
    Ref<TableViewCell> switchCell(const std::string& title, void (MXTSettingsPanelController::*action)(Switch&),
                                  bool state, const std::string& reuseIdentifier);
    Ref<TableViewCell> disclosureCell(const std::string& title, bool disclosureIndicator);
    Ref<TableViewCell> skinCell();
    void refreshTopSettingsPage(bool animated);
    void outputChanged();
    void hardwareAudioChanged();
    void updateSize();

    Ref<TableView> table_;
    Ref<TableViewCell> systemVolumeCell_, masterVolumeCell_, preCueingVolumeCell_, cueMixCell_;
    Ref<View> levelHeaderView_, outputHeaderView_, versionFooterView_;
    Ref<Label> versionLabel_, infoLabel_;
    std::vector<int> sections_;
    Ref<SettingsReader> reader_;
    bool readerFailed_ = false;
    std::map<std::string, Ref<View>> footerViews_;
    Ref<NotificationObserver> settingChanged_;
    Ref<Observation> sessionValid_;
    std::vector<Ref<Observation>> shownObservations_;
};

}  // namespace mixlo
