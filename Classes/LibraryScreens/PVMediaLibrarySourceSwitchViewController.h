// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaSourceRules.h"
#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

// The "Choose Library" picker: one 60-pt row per item (name, icon, a tick
// on the current source), 250 pt wide and as high as its rows, no
// scrolling needed. A chosen row is deselected and reported; the picker never
// closes itself. Main thread.
class PVMediaLibrarySourceSwitchViewController : public TableViewController {
    MIXLO_OBJECT(PVMediaLibrarySourceSwitchViewController)
public:
    static constexpr double kRowHeight = 60;
    static constexpr double kWidth = 250;

    PVMediaLibrarySourceSwitchViewController() = default;

    const std::vector<PVMediaLibrarySourceSwitchItem>& items() const { return items_; }
    void setItems(std::vector<PVMediaLibrarySourceSwitchItem> items);
    void setItemWasSelected(std::function<void(const PVMediaLibrarySourceSwitchItem&)> handler) {
        itemWasSelected_ = std::move(handler);
    }

    void viewDidLoad() override;
    int numberOfRows(TableView&, int) override { return static_cast<int>(items_.size()); }
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    double heightForRow(TableView&, IndexPath) override { return kRowHeight; }
    void didSelectRow(TableView& table, IndexPath path) override;

    // Opens the picker over the library's active sources in a popover under
    // `anchor`, or on a phone dropped down under the anchor's navigation bar
    // (a touch beside it takes it away); choosing a row closes it and shows
    // that source with the cross-fade, stored. Nothing while a picker is open
    // or when the anchor is in no window.
    static void present(View& anchor, PVMediaLibraryController& library);
    // The library's open picker's popover, if any.
    static PopoverController* presentedPopover(const PVMediaLibraryController& library);
    // The library's picker dropped down on a phone, while it shows.
    static PVMediaLibrarySourceSwitchViewController* droppedMenu(const PVMediaLibraryController& library);

private:
    void updatePreferredSize();

    std::vector<PVMediaLibrarySourceSwitchItem> items_;
    std::function<void(const PVMediaLibrarySourceSwitchItem&)> itemWasSelected_;
};

// The source button of a section screen's bar (tag `kPVMediaSourceButtonTag`)
// that opens the picker, or none unless "PVMediaLibraryMultipleSourcesEnabled"
// is on and the library has two active sources or more.
inline constexpr std::int64_t kPVMediaSourceButtonTag = 0x50564d53;
Ref<Button> makeSourceButton(PVMediaLibraryController* library, const TraitCollection& traits);

}  // namespace mixlo
