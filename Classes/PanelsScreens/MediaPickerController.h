// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/media/MusicItem.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

class MediaPickerController;

// Hears what the user picked, or that they cancelled.
class MediaPickerControllerDelegate {
public:
    virtual ~MediaPickerControllerDelegate() = default;
    virtual void mediaPickerDidPickMediaItems(MediaPickerController& picker,
                                              const std::vector<Ref<MusicItem>>& items) = 0;
    virtual void mediaPickerDidCancel(MediaPickerController& picker) = 0;
};

// The music library's songs (none that lives only in a cloud) by title, to
// pick several: a tap ticks or unticks a song; Done gives the ticked songs
// in the order they were ticked, Cancel gives nothing. Shown inside its own
// navigation controller, which the delegate dismisses. Main thread only.
class MediaPickerController : public TableViewController {
    MIXLO_OBJECT(MediaPickerController)
public:
    MediaPickerController();

    MediaPickerControllerDelegate* delegate() const { return delegate_; }  // not retained
    void setDelegate(MediaPickerControllerDelegate* delegate) { delegate_ = delegate; }
    const std::vector<Ref<MusicItem>>& songs();
    // The ticked songs' rows, in the order they were ticked.
    const std::vector<int>& tickedRows() const { return ticked_; }
    void done();
    void cancel();

    void viewDidLoad() override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

private:
    MediaPickerControllerDelegate* delegate_ = nullptr;
    std::optional<std::vector<Ref<MusicItem>>> songs_;
    std::vector<int> ticked_;
};

}  // namespace mixlo
