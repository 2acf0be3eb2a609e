// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/Value.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

class MXTMediaCollectionPickerController;

// Hears the source a picker's user chose: the collection's media objects
// (none for "None"), its identifier, its row label and the grouping it was
// shown in.
class MXTMediaCollectionPickerControllerDelegate {
public:
    virtual ~MXTMediaCollectionPickerControllerDelegate() = default;
    virtual void mediaCollectionPickerDidPick(MXTMediaCollectionPickerController& picker, const Array& mediaObjects,
                                              const Value& persistentID, const std::string& name,
                                              std::int64_t groupingType) = 0;
};

// "Source": a plain list of the collections automix can play, remembering
// the one in use (identifier and grouping) and reporting a choice to its
// delegate; the delegate decides whether the picker closes. At most 500 pt
// high in a popover. Main thread only.
class MXTMediaCollectionPickerController : public TableViewController {
    MIXLO_OBJECT(MXTMediaCollectionPickerController)
public:
    MXTMediaCollectionPickerController();
    MXTMediaCollectionPickerController(MXTMediaCollectionPickerControllerDelegate* delegate, Value selectedCollectionID,
                                       std::int64_t groupingType);

    MXTMediaCollectionPickerControllerDelegate* delegate() const { return delegate_; }  // not retained
    void setDelegate(MXTMediaCollectionPickerControllerDelegate* delegate) { delegate_ = delegate; }
    const Value& selectedCollectionID() const { return selectedID_; }
    void setSelectedCollectionID(Value identifier) { selectedID_ = std::move(identifier); }
    std::int64_t selectedGroupingType() const { return selectedGrouping_; }
    void setSelectedGroupingType(std::int64_t type) { selectedGrouping_ = type; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    bool shouldAutorotateToInterfaceOrientation(int orientation) const override { return orientation != 2; }
    // The table's content size, at most 500 pt high.
    Size contentSizeForViewInPopover();

protected:
    // A subtitle cell with the pickers' colours, reused under "Cell".
    static Ref<TableViewCell> pickerCell(TableView& table);

private:
    MXTMediaCollectionPickerControllerDelegate* delegate_ = nullptr;
    Value selectedID_;
    std::int64_t selectedGrouping_ = 0;
};

}  // namespace mixlo
