// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// One DJ set's tracks, from the deck screen: the running set's panel (the
// navigation root) lists the newest track first and follows new tracks as
// they are played, offers "New Session" (a new, empty running set; enabled
// while the set has tracks) and, with earlier sets, "Previous Sessions". A
// set without tracks shows its placeholder. A chosen track offers "Load",
// which loads it on the deck that is not playing and closes the panel.
// History and loading are reached by class name. Main thread only.
class MXTHistorySessionPanelController : public TableViewController {
    MIXLO_OBJECT(MXTHistorySessionPanelController)
public:
    MXTHistorySessionPanelController();
    explicit MXTHistorySessionPanelController(Ref<Object> session);
    ~MXTHistorySessionPanelController() override;
    // The running set's panel, making the running set first when there is none.
    static Ref<MXTHistorySessionPanelController> currentHistorySessionController();

    const Ref<Object>& session() const { return session_; }
    void setSession(Ref<Object> session);
    bool isRootViewController();
    std::vector<Ref<Object>> tracks() const;
    Ref<Object> trackForRow(int row);
    void updateButtonEnabledStates();
    // The track's action sheet ("Load", "Cancel").
    void showActionsForRow(int row);
    void loadTrack(const Ref<Object>& track);
    void newSession();

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath path) override { return path.section == 0 ? 56 : -1; }
    Ref<View> viewForFooter(TableView& table, int section) override;
    double heightForFooter(TableView&, int section) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    void tracksChanged(const Change& change);
    void observeSession();

    Ref<Object> session_;
    Ref<View> placeholder_;
    std::size_t shownRows_ = 0;
    bool observing_ = false;
    Ref<Observation> currentSessionObservation_, sessionsObservation_, tracksObservation_, nameObservation_;
};

}  // namespace mixlo
