// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <vector>

#include "Classes/PanelsScreens/MXTMediaCollectionPickerController.h"
#include "Classes/Tracks/Automix/Rules/AutomixPanelRules.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

class AutomixPanelBackend;

// "Automix", from the deck screen: the music source (match, the automix
// queue, a playlist or album), shuffle and the transition above the button
// that starts and stops automix ("Start Automix", selected "Stop Automix"
// while automix runs or a match lookup loads). Automix and its queue are
// reached by class name. The panel closes when automix starts from it or a
// match lookup ends. Main thread only.
class MXTAutomixPanelController : public TableViewController, public MXTMediaCollectionPickerControllerDelegate {
    MIXLO_OBJECT(MXTAutomixPanelController)
public:
    MXTAutomixPanelController();
    ~MXTAutomixPanelController() override;

    // From the panel's interface file; the panel works without it.
    Button* startAutomixButton() const { return startAutomixButton_.get(); }
    bool isMatchEnabled() const;
    // None for a path the current layout does not have.
    std::optional<AutomixPanelRow> rowAt(IndexPath path) const;

    void a_toggleShuffle(Control& sender);
    void a_toggleMatch(Control& sender);
    void a_toggleAutomix(Control& sender);
    void updateStartAutomixButton();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    std::string titleForHeader(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
    double heightForHeader(TableView&, int section) override;
    Ref<View> viewForFooter(TableView&, int section) override;
    double heightForFooter(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

    void mediaCollectionPickerDidPick(MXTMediaCollectionPickerController& picker, const Array& mediaObjects,
                                      const Value& persistentID, const std::string& name,
                                      std::int64_t groupingType) override;

private:
    Ref<Object> automixObject() const;
    AutomixPanelBackend* backend() const;
    bool automixRunning() const;
    bool matchIsLoading() const;
    std::uint64_t queueCount() const;
    void pushTransitionPage();

    Ref<Button> startAutomixButton_;
    Ref<View> startAutomixFooterView_;
    std::vector<Ref<Observation>> observations_;
    Ref<NotificationObserver> matchFinished_;
};

}  // namespace mixlo
