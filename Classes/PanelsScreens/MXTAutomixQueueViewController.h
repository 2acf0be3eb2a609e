// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/PanelsScreens/MediaPickerController.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

class AutomixPanelBackend;
class PVMediaQueueDataSource;

// "Automix Queue", pushed from the automix panel: the queue's tracks (name,
// artist, artwork) in order, following the queue's changes while shown,
// above a toolbar with Edit (only with tracks), the song count and Add;
// while editing Done and Clear. Add picks songs of the music library, which
// join the queue's end in the order picked; a row deletes or moves its
// entry; a tapped row loads on the deck that is not playing, and automix
// goes on from the entry after it. Queue and automix are reached by class
// name. Main thread only.
class MXTAutomixQueueViewController : public ViewController,
                                      TableViewDataSource,
                                      TableViewDelegate,
                                      MediaPickerControllerDelegate {
    MIXLO_OBJECT(MXTAutomixQueueViewController)
public:
    static constexpr double kToolbarHeight = 44;

    MXTAutomixQueueViewController();
    ~MXTAutomixQueueViewController() override;

    TableView& tableView();
    Label* itemCountToolbarItem() const { return countLabel_.get(); }
    // The toolbar's buttons, left to right (the count label is not one).
    std::vector<Button*> toolbarButtons() const;
    bool isEditing() const { return editing_; }
    void setEditing(bool on, bool animated);
    void updateToolbar();
    void a_add();
    void a_removeAll();
    void a_toggleEditing();
    MediaPickerController* mediaPicker() const { return picker_.get(); }

    void loadView() override;
    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath) override { return true; }
    bool canMoveRow(TableView&, IndexPath) override { return true; }
    void commitDelete(TableView&, IndexPath path) override;
    void moveRow(TableView&, IndexPath from, IndexPath to) override;
    double heightForRow(TableView&, IndexPath) override { return 56; }
    void didSelectRow(TableView& table, IndexPath path) override;

    void mediaPickerDidPickMediaItems(MediaPickerController& picker, const std::vector<Ref<MusicItem>>& items) override;
    void mediaPickerDidCancel(MediaPickerController& picker) override;

private:
    PVMediaQueueDataSource* queue() const;
    AutomixPanelBackend* automix() const;
    void queueChanged(const Change& change);
    void applicationWillResignActive();

    Ref<TableView> table_;
    Ref<View> toolbar_;
    Ref<Label> countLabel_;
    Ref<Button> editButton_, doneButton_, addButton_, clearButton_;
    Ref<MediaPickerController> picker_;
    Ref<ViewController> pickerStack_;
    Ref<Observation> tracksObservation_;
    Ref<NotificationObserver> resignActive_;
    bool ignoreQueueChange_ = false;
    bool editing_ = false;
};

}  // namespace mixlo
