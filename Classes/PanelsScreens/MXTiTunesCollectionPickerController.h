// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/PanelsScreens/MXTMediaCollectionPickerController.h"
#include "platform/media/MusicItem.h"
#include "platform/ui/SegmentedControl.h"

namespace mixlo {

// The music library's collections as automix sources, "Playlists" or
// "Albums" by the selector in the title: None, Music (every song that is not
// a cloud item) and the playlists, or None and the albums with their
// artwork. A row carries the checkmark when it is the source in use in the
// grouping shown (None in either). Main thread only.
class MXTiTunesCollectionPickerController : public MXTMediaCollectionPickerController {
    MIXLO_OBJECT(MXTiTunesCollectionPickerController)
public:
    MXTiTunesCollectionPickerController() = default;
    MXTiTunesCollectionPickerController(MXTMediaCollectionPickerControllerDelegate* delegate,
                                        const Value& selectedCollectionID, std::int64_t groupingType);

    std::int64_t currentGroupingType() const { return currentGrouping_; }
    void setCurrentGroupingType(std::int64_t type);
    SegmentedControl* groupingSelector() const { return selector_.get(); }

    // The row model: the collection's items (none for "None"), identifier and texts.
    Array mediaCollectionItemsAtIndex(int row);
    Value persistentIDForMediaCollectionAtIndex(int row);
    std::string labelForMediaCollectionAtIndex(int row);
    std::string detailLabelForMediaCollectionAtIndex(int row);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    void scrollToSelectedRowOrTop();

private:
    const std::vector<Ref<MusicCollection>>& collections();
    const std::vector<Ref<MusicItem>>& allSongs();
    // The collection of a row below the fixed ones, else null.
    MusicCollection* collectionAt(int row);
    int fixedRows() const { return currentGrouping_ == 0 ? 2 : 1; }

    std::int64_t currentGrouping_ = 0;
    std::optional<std::vector<Ref<MusicCollection>>> collections_;
    std::optional<std::vector<Ref<MusicItem>>> allSongs_;
    Ref<SegmentedControl> selector_;
};

}  // namespace mixlo
