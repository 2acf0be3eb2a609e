// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Analysis/MXTProcessingLibraryPanelController.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Label.h"
#include "platform/ui/ProgressView.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// A row of the library analysis panel: the analysed track's title over its
// progress, or a turning spinner while the row waits for an analysis.
class MXTProcessingProgressCell : public TableViewCell {
    MIXLO_OBJECT(MXTProcessingProgressCell)
public:
    MXTProcessingProgressCell();
    Label& titleView() const { return *title_; }
    ProgressView& progressView() const { return *progress_; }
    ActivityIndicator& activityIndicatorView() const { return *spinner_; }
    // Between 0 and 1 exclusive: the title and the bar; else the spinner
    // (the title keeps its text, hidden).
    void updateWithProgress(float progress, const std::optional<std::string>& title);
    void layoutSubviews() override;

private:
    Ref<Label> title_;
    Ref<ProgressView> progress_;
    Ref<ActivityIndicator> spinner_;
};

// The view of the library analysis panel: one row per running analysis,
// the footer's count, Cancel on the left of the bar. It runs the batch while
// it shows; the batch's end closes it. Main thread.
class MXTProcessingLibraryPanelScreen : public ViewController, public TableViewDataSource, public TableViewDelegate {
    MIXLO_OBJECT(MXTProcessingLibraryPanelScreen)
public:
    explicit MXTProcessingLibraryPanelScreen(Ref<MXTProcessingLibraryPanelController> panel);
    ~MXTProcessingLibraryPanelScreen() override;

    MXTProcessingLibraryPanelController& panel() const { return *panel_; }
    TableView* tableView() const { return table_.get(); }

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    double heightForFooter(TableView&, int section) override;
    Ref<View> viewForFooter(TableView&, int section) override;

private:
    void panelChanged();

    Ref<MXTProcessingLibraryPanelController> panel_;
    Ref<TableView> table_;
    Ref<Label> footer_;
};

// The panel over `mediaItems` (each analysed as the track the track factory
// makes for it) in a navigation controller, to present as a 480 x 180 sheet.
Ref<ViewController> makeLibraryAnalysisPanel(const std::vector<Ref<Object>>& mediaItems);

}  // namespace mixlo
