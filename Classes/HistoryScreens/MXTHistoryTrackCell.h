// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/runtime/Observation.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/InterfaceFile.h"
#include "platform/ui/Label.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"

namespace mixlo {

// One played track of a set in the deck's history panel, laid out by its
// interface file: artwork, name, artist and a button for the track's
// actions. The artwork follows the track's "smallArtworkImage" (the
// default artwork while there is none). The button asks the table's
// delegate as the accessory button would. Main thread.
class MXTHistoryTrackCell : public TableViewCell, public InterfaceOwner {
    MIXLO_OBJECT(MXTHistoryTrackCell)
public:
    static constexpr const char* kReuseIdentifier = "MXTHistoryTrackCell";

    MXTHistoryTrackCell();
    ~MXTHistoryTrackCell() override;

    const Ref<Object>& track() const { return track_; }
    void setTrack(Ref<Object> track);
    // Not retained: the table that shows the cell.
    TableView* tableView() const { return tableView_; }
    void setTableView(TableView* table) { tableView_ = table; }

    ImageView* artworkView() const { return artworkView_.get(); }
    Label* titleLabel() const { return titleLabel_.get(); }
    Label* artistLabel() const { return artistLabel_.get(); }
    Button* contextMenuButton() const { return contextMenuButton_.get(); }

    void a_contextMenuButtonTapped();
    Control::Action actionNamed(std::string_view name) override;
    void layoutSubviews() override;

private:
    friend struct MXTHistoryTrackCellOutlets;
    void showArtwork();

    Ref<Object> track_;
    TableView* tableView_ = nullptr;
    Ref<ImageView> artworkView_;
    Ref<Label> titleLabel_, artistLabel_;
    Ref<Button> contextMenuButton_;
    Ref<Observation> artworkObservation_;
};

}  // namespace mixlo
