// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>

#include "Classes/LibraryScreens/PVTHistorySessionViewController.h"

namespace mixlo {

// The History source's "Sessions" tab: one row per DJ set of the library's
// history (the running set first, as the history lists them), a "New
// Session" button over them (the running set ends, a new one begins) and
// Edit, offered while there is a set, which deletes sets through the
// history. A row shows its set's name, renamed in place. A chosen set's
// tracks show in the session screen: in a regular width beside the list
// (the list 200 points wide on a phone, 250 on a tablet, 300 on a screen
// wider than 1024; the screen 1 point in) with a row always chosen there
// (the last chosen one while the history holds it, else the first), at a
// compact width pushed. The list follows the history's changes as they
// happen and never moves its selection for them. The chosen row is saved
// ("selectedPath") when the screen leaves or the application resigns
// active, and chosen again once, after the view first loads. External
// control moves a highlight through the sets, opens the highlighted one and
// hands the commands to its session screen while one is open. Main thread.
class PVTHistoryViewController : public ViewController,
                                 public PVMediaLibraryExternalControl,
                                 TableViewDataSource,
                                 TableViewDelegate {
    MIXLO_OBJECT(PVTHistoryViewController)
public:
    static constexpr double kRowHeight = 44;
    static constexpr const char* kStateKey = "PVTHistoryViewController - History";

    PVTHistoryViewController();
    ~PVTHistoryViewController() override;

    // Not retained; its history data source becomes this list's.
    void setLibrary(PVMediaLibraryController* library);
    PVMediaHistoryDataSource* dataSource() const { return dynamic_cast<PVMediaHistoryDataSource*>(history_.get()); }
    // True inside a More list, where Cancel and the source button are the list's.
    void setInMoreList(bool inMore) { inMore_ = inMore; }

    PVTHistorySessionViewController& sessionViewController() const { return *session_; }
    TableView& tableView() { return view(), *table_; }
    View& sessionContainerView() { return view(), *pane_; }
    Button& newSessionButton() { return view(), *newSession_; }
    std::optional<IndexPath> lastSelectedIndexPath() const { return lastSelected_; }
    const std::optional<IndexPath>& externalControlIndexPathForHighlightedRow() const { return highlighted_; }

    void addSession();
    void edit();
    bool isEditing() const { return isViewLoaded() && table_->isEditing(); }
    void setEditing(bool on, bool animated);
    void layoutViews();
    void restoreDefaultSelection();
    void showSessionForSelectedRow(bool animated);
    void saveState();
    void restoreState();
    void resetExternalControl();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;

private:
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override { return kRowHeight; }
    void didSelectRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView&, IndexPath path) override;

    bool isSideBySide() const;
    bool isSessionOpen() const;
    double masterWidth();
    void bindHistory();
    void sessionsDidChange(const Change& change);
    void observeNames();
    void updateNavigationButtons();
    void applyTheme();
    void moveHighlight(bool down);

    PVMediaLibraryController* library_ = nullptr;
    Ref<Object> history_;
    std::vector<Ref<Object>> sessions_;  // the rows as drawn
    Ref<PVTHistorySessionViewController> session_;
    Ref<TableView> table_;
    Ref<View> column_, pane_, header_;  // the column holds the header over the table
    Ref<Button> newSession_;
    std::optional<IndexPath> lastSelected_, highlighted_;
    bool restoredOnce_ = false;
    bool inMore_ = false;
    Ref<Observation> sessionsObservation_;
    std::map<const Object*, Ref<Observation>> nameObservations_;
    Ref<NotificationObserver> themeObserver_, resignObserver_;
};

}  // namespace mixlo
