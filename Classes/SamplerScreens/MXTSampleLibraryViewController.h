// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <vector>

#include "Classes/Model/SamplePlayer.h"
#include "Classes/Sampler/Samples/QOSampleLibrary.h"
#include "platform/ui/SegmentedControl.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

class LongPressGestureRecognizer;

// The sound and colour of one model pad (1...12), from the pad panel's edit
// mode in a navigation popover. The root lists the collections of one kind,
// "Sample Packs" (built-in) or "My Samples", chosen in the navigation bar; a
// kind with one collection shows its samples at once, and a pushed screen
// shows one collection's samples, the pad's own checked. Choosing a sample
// puts it on the pad and closes the popover; the colour buttons (tags 0...6
// in the container tagged 14) set the pad's colour; holding a deck's record
// button (tag = deck) records a sample from the deck onto the pad. User
// samples are deleted by swipe and opened in the audio edit screen; a long
// press shows a row's copy menu. Main thread only.
class MXTSampleLibraryViewController : public ViewController, private TableViewDataSource, private TableViewDelegate {
    MIXLO_OBJECT(MXTSampleLibraryViewController)
public:
    static constexpr int kColorContainerTag = 14;
    static constexpr double kMenuTargetInset = 8;

    explicit MXTSampleLibraryViewController(std::int32_t playerNumber, Ref<QOSampleCollection> collection = nullptr);
    ~MXTSampleLibraryViewController() override;

    std::int32_t playerNumber() const { return playerNumber_; }
    Ref<SamplePlayer> samplePlayer() const;
    std::int32_t currentCollectionsType() const { return currentCollectionsType_; }
    void setCurrentCollectionsType(std::int32_t type);
    QOSampleCollection* collection() const { return collection_.get(); }
    void setCollection(Ref<QOSampleCollection> collection);
    SegmentedControl& collectionsTypeSelectionControl();
    TableView* tableView() const { return tableView_.get(); }
    void scrollToSelectedSampleAtScrollPosition(TableViewScrollPosition position);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void a_changeColor(Control& sender);
    void a_startRecording(Control& sender);
    void a_endRecording(Control& sender);

private:
    QOSampleCollections currentCollections() const;
    Ref<QOSample> sampleAt(IndexPath path);
    std::vector<Button*> colorButtons();
    void showColor(std::int64_t index);
    void samplesChanged(const Change& change);
    void handleLongPress(LongPressGestureRecognizer& recognizer);

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    bool canEditRow(TableView&, IndexPath path) override;
    void commitDelete(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;
    void accessoryButtonTapped(TableView&, IndexPath path) override;

    std::int32_t playerNumber_;
    std::int32_t currentCollectionsType_ = QOSampleLibrary::kBuiltIn;
    Ref<QOSampleCollection> collection_;
    Ref<TableView> tableView_;
    Ref<SegmentedControl> collectionsTypeSelectionControl_;
    Ref<Observation> samplesObservation_;
    std::vector<Ref<Observation>> padObservations_;
};

}  // namespace mixlo
