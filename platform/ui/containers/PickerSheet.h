// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/ViewController.h"
#include "platform/ui/lists/TableView.h"

namespace mixlo {

// Picks one of a few strings: a title over a list of rows, the initial row
// checked and scrolled to the middle of the list, in the form of an action
// sheet (at the bottom of a horizontally compact window with "Cancel" apart
// below it; in a popover beside its source rectangle on a regular one). A
// tapped row is the choice: the sheet closes, then the done handler gets the
// row's index. "Cancel" or a touch outside closes it and calls nothing. An
// initial row outside the list checks none. Main thread only.
class PickerSheet : public ViewController, private TableViewDataSource, private TableViewDelegate {
    MIXLO_OBJECT(PickerSheet)
public:
    using DoneHandler = std::function<void(int row)>;
    static constexpr double kRowHeight = 44;
    static constexpr double kPopoverWidth = 304;
    // The list shows at most this many rows in a popover before it scrolls.
    static constexpr double kPopoverRows = 7.5;

    PickerSheet() : PickerSheet({}, {}, -1, {}) {}
    PickerSheet(std::string title, std::vector<std::string> rows, int initialRow, DoneHandler done);

    const std::string& title() const { return title_; }
    const std::vector<std::string>& rows() const { return rows_; }
    int initialRow() const { return initialRow_; }

    // Where it points on a regular-width window, in `view`'s coordinates.
    void setSourceRect(const Rect& rect, View* view);
    bool showsAsPopover() const;

    // What is shown: the panel, the list in it and the cancel button.
    View* panelView() { return view(), panel_.get(); }
    TableView& tableView() { return view(), *table_; }
    Button& cancelButton() { return view(), *cancel_; }

    void loadView() override;
    void traitCollectionDidChange(const TraitCollection& previous) override;

private:
    class Backdrop;
    void layout();
    void close();
    void choose(int row);

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;

    std::string title_;
    std::vector<std::string> rows_;
    int initialRow_;
    DoneHandler done_;
    Rect sourceRect_;
    WeakRef<View> sourceView_;
    Ref<View> panel_, group_, cancelGroup_;
    Ref<View> titleLabel_;
    Ref<TableView> table_;
    Ref<Button> cancel_;
    bool scrolledToInitial_ = false;
};

}  // namespace mixlo
