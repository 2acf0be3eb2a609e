// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "Classes/LibraryScreens/PVMediaPeekRegistration.h"
#include "Classes/LibraryScreens/PVMediaPreviewPresenter.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// The automix queue inside the library: one row per queued track, in queue
// order, following the queue's changes as they happen (inserted and removed
// rows animate). A chosen row loads its track (reported with the whole
// queue); Edit deletes and re-orders entries (the queue file follows),
// Clear empties the queue at once; an empty queue shows its placeholder and
// no Edit. A row of a library song previews its track from its menu (a
// second Preview closes it); the preview ends with the screen. External
// control moves a highlight (no wrap), loads the highlighted track's song,
// toggles its preview and closes the library on Back. Main thread.
class PVMediaQueueViewController : public TableViewController,
                                   public PVMediaLibraryExternalControl,
                                   public PreviewingDelegate {
    MIXLO_OBJECT(PVMediaQueueViewController)
public:
    PVMediaQueueViewController();
    ~PVMediaQueueViewController() override;

    // Not retained; its queue data source becomes this screen's.
    void setLibrary(PVMediaLibraryController* library);
    PVMediaQueueDataSource* dataSource() const { return dynamic_cast<PVMediaQueueDataSource*>(queue_.get()); }

    // Edit toggles edit mode; Clear empties the queue.
    void edit();
    void clear();
    void setEditing(bool on, bool animated) override;
    Label& placeholderLabel() { return view(), *placeholder_; }
    const std::optional<IndexPath>& externalControlIndexPathForHighlightedRow() const { return highlighted_; }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

    // A tablet at a regular width in landscape: the full-screen queue's own background there.
    bool isInWideLandscapeLayout();
    // The background of the current layout, and the rows drawn again.
    void updateThemeStyles();

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    bool canMoveRow(TableView&, IndexPath) override { return isEditing(); }
    void commitDelete(TableView&, IndexPath path) override;
    void moveRow(TableView&, IndexPath from, IndexPath to) override;

    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;
    void externalControlTogglePreview() override;
    bool answersExternalControl(PVMediaExternalControlCommand command) const override {
        return command == PVMediaExternalControlCommand::TogglePreview;
    }

    // Opens the preview of the track in `row` at `anchor`, or closes it when it shows that track.
    void previewTrack(std::size_t row, View& anchor);
    const PVMediaPreviewPresenter& previews() const { return previews_; }
    // Firm presses on the rows peek at their tracks where touches carry a pressure.
    Ref<ViewController> previewingViewControllerForLocation(Previewing& previewing, Point location) override;
    void previewingCommitViewController(Previewing& previewing, ViewController& controller) override;

private:
    // Takes the library's queue when it is not the one followed.
    void followLibraryQueue();
    void queueDidChange(const Change& change);
    void updatePlaceholder();
    void updateNavigationButtons();
    void moveHighlight(bool down);
    void report(const Ref<Object>& object, std::size_t index);

    PVMediaLibraryController* library_ = nullptr;
    Ref<Object> queue_;
    Ref<Observation> observation_;
    std::vector<Ref<Object>> tracks_;  // the rows as drawn
    Ref<Label> placeholder_;
    std::optional<IndexPath> highlighted_;
    Ref<NotificationObserver> themeObserver_;
    bool ignoreDataSourceUpdates_ = false;
    PVMediaPreviewPresenter previews_{*this};
    PVMediaPeekRegistration peeks_;
    Ref<Observation> scrollObservation_;
};

}  // namespace mixlo
