// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTPreviewPlayerViewController.h"
#include "platform/ui/Previewing.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// The card a firm press on a row shows: the row's track, the position
// slider between the elapsed time and the length, and two hints (slide to
// scrub, press deeper to load). It has no buttons: the finger is still on
// the row, so the slider follows the shared player and the list's scrub
// gesture moves it. Once on screen it loads its item into the shared player
// (playing when the item asks to); leaving unloads it when it is still the
// player's. Dragging the card up offers the queue action and Load. Main thread.
class PVT3DTouchPreviewPlayerViewController : public PVTPreviewPlayerViewController, public PreviewActionProvider {
    MIXLO_OBJECT(PVT3DTouchPreviewPlayerViewController)
public:
    static constexpr double kCardHeight = 175, kTrackCellHeight = 58, kSliderWidth = 240;

    explicit PVT3DTouchPreviewPlayerViewController(Ref<PVMediaObjectAudioPlayerItem> item = nullptr);
    // The card a list shows for its row at `path`: the item plays once
    // loaded, with the list as its source; the card takes the list's tint.
    static Ref<PVT3DTouchPreviewPlayerViewController> cardForRow(Ref<PVMediaObjectAudioPlayerItem> item,
                                                                 ViewController& list, IndexPath path,
                                                                 PVMediaLibraryController* library);

    // The item's object as a row shows it; an empty row when it has no track.
    TableViewCell& trackCell() { return view(), *trackCell_; }
    Label& scrubLabel() { return view(), *scrubLabel_; }
    Label& loadLabel() { return view(), *loadLabel_; }

    void loadView() override;
    void viewDidAppear(bool animated) override;
    std::vector<PreviewAction> previewActionItems() override;

private:
    Ref<TableViewCell> trackCell_;
    Ref<Label> scrubLabel_, loadLabel_;
};

}  // namespace mixlo
