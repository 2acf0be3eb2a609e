// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/ui/lists/TableViewController.h"

namespace mixlo {

class PVMediaTabBarController;

// The list behind a library tab bar's "More" tab: one row per tab without a
// place on the bar; a chosen row's screen is taken out of its tab's
// navigation stack and pushed here (and given back by `reset`). Edit lists
// every tab, greys the More places, and lets a grip drag re-order them: the
// tab bar controller re-lays its bar at once and tells its delegate. External
// control moves a highlight, opens its row, and goes Back (closing the
// library from the list itself). Main thread only.
class PVMediaTabBarMoreViewController : public TableViewController, public PVMediaLibraryExternalControl {
    MIXLO_OBJECT(PVMediaTabBarMoreViewController)
public:
    static constexpr double kRemarkDelay = 0.1;

    PVMediaTabBarMoreViewController();

    // Not retained: the tab bar controller that owns this list.
    void setDelegate(PVMediaTabBarController* delegate) { delegate_ = delegate; }
    // Not retained: closes the library on Cancel and on Back from the list.
    void setLibrary(PVMediaLibraryController* library) { library_ = library; }

    // Theme style names given to every row and to its details view when the
    // row is shown (the source's prefix before the row suffixes).
    const std::string& tableCellViewThemeStyleName() const { return cellStyleName_; }
    void setTableCellViewThemeStyleName(std::string name) { cellStyleName_ = std::move(name); }
    const std::string& tableCellDetailsViewThemeStyleName() const { return detailsStyleName_; }
    void setTableCellDetailsViewThemeStyleName(std::string name) { detailsStyleName_ = std::move(name); }

    const std::vector<Ref<ViewController>>& viewControllers() const { return controllers_; }
    void setViewControllers(std::vector<Ref<ViewController>> controllers);
    ViewController* currentViewController() const { return current_.get(); }
    // Selects the tab's row and pushes its screen.
    void showViewController(const Ref<ViewController>& controller, bool animated);
    // Gives the pushed screen back to its tab, the list on top again.
    void reset();
    // Edit toggles re-ordering (Done ends it).
    void edit();
    void setEditing(bool on, bool animated) override;
    const std::optional<IndexPath>& externalControlIndexPathForHighlightedRow() const { return highlighted_; }
    void resetExternalControl();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView& table, IndexPath path) override;
    void willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) override;
    void didSelectRow(TableView& table, IndexPath path) override;
    bool canMoveRow(TableView&, IndexPath) override { return isEditing(); }
    void moveRow(TableView&, IndexPath from, IndexPath to) override;

    void externalControlUp() override;
    void externalControlDown() override;
    void externalControlBack() override;
    void externalControlSelect() override;

private:
    const std::vector<Ref<ViewController>>& rows() const { return isEditing() ? customisable_ : controllers_; }
    NavigationController* stack() const;
    void updateNavigationButtons();
    void updateTableViewCells();
    void markRow(TableViewCell& cell, std::size_t row);
    void moveHighlight(bool down);

    PVMediaTabBarController* delegate_ = nullptr;
    PVMediaLibraryController* library_ = nullptr;
    std::vector<Ref<ViewController>> controllers_, customisable_;
    Ref<ViewController> current_;
    std::optional<std::size_t> currentRow_;
    std::optional<IndexPath> highlighted_;
    std::string cellStyleName_, detailsStyleName_;
    Ref<NotificationObserver> themeObserver_;
};

}  // namespace mixlo
