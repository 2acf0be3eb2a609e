// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaTabBarMoreViewController.h"

#include <algorithm>

#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaTabBarController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Screen.h"
#include "platform/ui/containers/TabBarItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaTabBarMoreViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr double kMorePlaceAlpha = 0.6;
Ref<Color> lightGrey() { return Color::white(2.0 / 3.0); }
Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}
Dictionary styleNamed(PVTTheme& theme, const std::string& name) {
    return name.empty() ? Dictionary{} : themeStyleDictionary(&theme, name);
}
}  // namespace

PVMediaTabBarMoreViewController::PVMediaTabBarMoreViewController() {
    navigationItem().setTitle(localizedString("More"));
}

NavigationController* PVMediaTabBarMoreViewController::stack() const {
    return dynamic_cast<NavigationController*>(parentViewController());
}

void PVMediaTabBarMoreViewController::loadView() {
    TableViewController::loadView();
    TableView& table = tableView();
    table.setDataSource(this);
    table.setDelegate(this);
    table.registerCell(PVMediaEntityTableViewCell::kReuseIdentifier, [] {
        auto cell = make<PVMediaEntityTableViewCell>();
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        return cell;
    });
    if (Ref<Color> background = currentTheme()->backgroundColor()) table.setBackgroundColor(background);
    updateNavigationButtons();
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, nullptr, [this](const Notification&) {
            if (Ref<Color> background = currentTheme()->backgroundColor()) tableView().setBackgroundColor(background);
            tableView().reloadData();
            updateNavigationButtons();
        });
}

void PVMediaTabBarMoreViewController::viewWillAppear(bool animated) {
    reset();
    updateNavigationButtons();
    TableViewController::viewWillAppear(animated);
}

void PVMediaTabBarMoreViewController::viewWillDisappear(bool animated) {
    TableViewController::viewWillDisappear(animated);
    if (isEditing()) {
        setEditing(false, false);
        updateNavigationButtons();
    }
}

void PVMediaTabBarMoreViewController::setViewControllers(std::vector<Ref<ViewController>> controllers) {
    reset();
    controllers_ = std::move(controllers);
    if (!isEditing() && isViewLoaded()) tableView().reloadData();
}

void PVMediaTabBarMoreViewController::showViewController(const Ref<ViewController>& controller, bool animated) {
    auto found = std::find(controllers_.begin(), controllers_.end(), controller);
    if (found == controllers_.end()) return;
    // Another tab's screen goes home first: pushed over it, that screen would
    // be lost to its tab when the list resets.
    if (current_) reset();
    currentRow_ = std::size_t(found - controllers_.begin());
    if (isViewLoaded()) tableView().selectRow({0, int(*currentRow_)}, false, TableViewScrollPosition::None);
    Ref<ViewController> screen = controller;
    if (auto* nav = dynamic_cast<NavigationController*>(controller.get())) {
        // The tab's screen moves here; its own stack gets it back on reset.
        if (nav->viewControllers().empty()) return;
        screen = nav->viewControllers().front();
        nav->setViewControllers({});
    }
    if (NavigationController* own = stack()) own->pushViewController(screen, animated);
    current_ = screen;
}

void PVMediaTabBarMoreViewController::reset() {
    if (NavigationController* own = stack()) own->popToRootViewControllerAnimated(false);
    if (currentRow_ && current_) {
        if (current_->isViewLoaded()) current_->view()->removeFromSuperview();
        if (*currentRow_ < controllers_.size())
            if (auto* nav = dynamic_cast<NavigationController*>(controllers_[*currentRow_].get()))
                nav->setViewControllers({current_});
    }
    current_ = nullptr;
    currentRow_.reset();
}

void PVMediaTabBarMoreViewController::edit() {
    setEditing(!isEditing(), true);
    updateNavigationButtons();
}

void PVMediaTabBarMoreViewController::setEditing(bool on, bool animated) {
    if (on == isEditing()) return;
    if (on) {
        resetExternalControl();
        if (isViewLoaded()) tableView().reloadData();
    }
    TableViewController::setEditing(on, false);
    if (on && delegate_) customisable_ = delegate_->viewControllers();
    // The bar's tabs appear in Edit at their places, and leave after it.
    std::vector<IndexPath> barRows;
    for (std::size_t i = 0; i < customisable_.size(); ++i)
        if (std::find(controllers_.begin(), controllers_.end(), customisable_[i]) == controllers_.end())
            barRows.push_back({0, int(i)});
    if (!on) customisable_.clear();
    if (isViewLoaded()) {
        const TableViewRowAnimation animation = animated ? TableViewRowAnimation::Fade : TableViewRowAnimation::None;
        if (on)
            tableView().insertRows(barRows, animation);
        else
            tableView().deleteRows(barRows, animation);
    }
    updateTableViewCells();
}

void PVMediaTabBarMoreViewController::updateNavigationButtons() {
    Ref<PVTTheme> theme = currentTheme();
    WeakRef<PVMediaTabBarMoreViewController> weak(this);
    auto toggle = [weak] {
        if (Ref<PVMediaTabBarMoreViewController> self = weak.lock()) self->edit();
    };
    if (isEditing()) {
        navigationItem().setRightBarButtonItem(theme->doneBarButtonItemWithTitle(localizedString("Done"), toggle));
        return;
    }
    navigationItem().setRightBarButtonItem(theme->barButtonItemWithTitle(localizedString("Edit"), toggle));
    if (!screenIsPhone()) {
        navigationItem().setLeftBarButtonItem(nullptr);
        return;
    }
    navigationItem().setLeftBarButtonItem(theme->alternateBarButtonItemWithTitle(localizedString("Cancel"), [weak] {
        Ref<PVMediaTabBarMoreViewController> self = weak.lock();
        if (self && self->library_) self->library_->cancel();
    }));
}

int PVMediaTabBarMoreViewController::numberOfRows(TableView&, int) { return int(rows().size()); }

Ref<TableViewCell> PVMediaTabBarMoreViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaEntityTableViewCell::kReuseIdentifier);
    const std::vector<Ref<ViewController>>& list = rows();
    auto* row = dynamic_cast<PVMediaEntityTableViewCell*>(cell.get());
    if (!row || std::size_t(path.row) >= list.size()) return cell;
    TabBarItem& item = tabBarItemOf(*list[std::size_t(path.row)]);
    row->setTitle(item.title());
    row->imageView().setImage(item.image());
    row->imageView().setTintColor(PVTTheme::inactiveTintColor());
    return cell;
}

void PVMediaTabBarMoreViewController::willDisplayCell(TableView&, TableViewCell& cell, IndexPath path) {
    auto* row = dynamic_cast<PVMediaEntityTableViewCell*>(&cell);
    if (!row) return;
    // Named styles are looked up when shown, so a reload after a theme
    // change draws the rows in the new theme.
    const Ref<PVTTheme> theme = currentTheme();
    const Dictionary rowStyle = styleNamed(*theme, cellStyleName_);
    row->setCellStyles(rowStyle);
    row->setStyles(styleNamed(*theme, detailsStyleName_));
    Ref<Color> fill = rowStyle.get("backgroundFillColor").objectAs<Color>();
    row->setBackgroundColor(fill ? fill : theme->backgroundColor());
    // The style brings its own title colour; Edit's place marks must outlive it.
    if (isEditing() && std::size_t(path.row) < rows().size()) markRow(*row, std::size_t(path.row));
}

void PVMediaTabBarMoreViewController::markRow(TableViewCell& cell, std::size_t row) {
    const bool morePlace = isEditing() && row >= customisable_.size() - controllers_.size();
    Ref<Color> primary = currentTheme()->primaryTextColor();
    if (auto* entity = dynamic_cast<PVMediaEntityTableViewCell*>(&cell)) {
        entity->detailsView().setTitleColor(morePlace ? lightGrey() : primary ? primary : Color::white(0));
        entity->detailsView().setNeedsDisplay();
    }
    cell.imageView().setImage(tabBarItemOf(*rows()[row]).image());
    cell.imageView().setAlpha(morePlace ? kMorePlaceAlpha : 1);
}

void PVMediaTabBarMoreViewController::updateTableViewCells() {
    if (!isViewLoaded()) return;
    TableView& table = tableView();
    for (IndexPath path : table.visibleIndexPaths())
        if (TableViewCell* cell = table.cellForRow(path); cell && std::size_t(path.row) < rows().size())
            markRow(*cell, std::size_t(path.row));
}

void PVMediaTabBarMoreViewController::didSelectRow(TableView&, IndexPath path) {
    if (isEditing() || std::size_t(path.row) >= controllers_.size()) return;
    Ref<ViewController> chosen = controllers_[std::size_t(path.row)];
    showViewController(chosen, true);
    if (delegate_) delegate_->moreListDidSelectViewController(chosen.get());
}

void PVMediaTabBarMoreViewController::moveRow(TableView&, IndexPath from, IndexPath to) {
    if (!isEditing() || std::size_t(from.row) >= customisable_.size() || std::size_t(to.row) >= customisable_.size())
        return;
    Ref<ViewController> moved = customisable_[std::size_t(from.row)];
    customisable_.erase(customisable_.begin() + from.row);
    customisable_.insert(customisable_.begin() + to.row, moved);
    WeakRef<PVMediaTabBarMoreViewController> weak(this);
    Timer::scheduledTimer(kRemarkDelay, false, [weak](Timer&) {
        if (Ref<PVMediaTabBarMoreViewController> self = weak.lock()) self->updateTableViewCells();
    });
    if (delegate_ && delegate_->viewControllers() != customisable_) {
        delegate_->moreListDidCustomiseViewControllers(customisable_);
        customisable_ = delegate_->viewControllers();
    }
}

void PVMediaTabBarMoreViewController::resetExternalControl() {
    if (highlighted_ && isViewLoaded())
        if (TableViewCell* cell = tableView().cellForRow(*highlighted_)) cell->setHighlighted(false, false);
    highlighted_.reset();
}

void PVMediaTabBarMoreViewController::moveHighlight(bool down) {
    const std::size_t count = controllers_.size();
    std::size_t row = 0;
    if (highlighted_) {
        const std::size_t r = std::min(std::size_t(highlighted_->row), count);
        if (down && r + 1 >= count) return;
        row = down ? r + 1 : (r == 0 ? 0 : r - 1);
        if (isViewLoaded())
            if (TableViewCell* cell = tableView().cellForRow(*highlighted_)) cell->setHighlighted(false, false);
    }
    highlighted_ = IndexPath{0, int(row)};
    if (count == 0 || !isViewLoaded()) return;
    tableView().scrollToRow(*highlighted_, TableViewScrollPosition::Middle, true);
    if (TableViewCell* cell = tableView().cellForRow(*highlighted_)) cell->setHighlighted(true, false);
}

namespace {
// The screen pushed over the list, when it answers external control.
PVMediaLibraryExternalControl* pushedScreen(NavigationController* stack, const ViewController* list) {
    if (!stack || stack->topViewController() == list) return nullptr;
    return dynamic_cast<PVMediaLibraryExternalControl*>(stack->topViewController());
}
}  // namespace

void PVMediaTabBarMoreViewController::externalControlDown() {
    if (isEditing()) return;
    if (stack() && stack()->topViewController() != this) {
        if (auto* screen = pushedScreen(stack(), this)) screen->externalControlDown();
        return;
    }
    moveHighlight(true);
}

void PVMediaTabBarMoreViewController::externalControlUp() {
    if (isEditing()) return;
    if (stack() && stack()->topViewController() != this) {
        if (auto* screen = pushedScreen(stack(), this)) screen->externalControlUp();
        return;
    }
    moveHighlight(false);
}

void PVMediaTabBarMoreViewController::externalControlSelect() {
    if (isEditing()) return;
    if (stack() && stack()->topViewController() != this) {
        if (auto* screen = pushedScreen(stack(), this)) screen->externalControlSelect();
        return;
    }
    if (!highlighted_ || std::size_t(highlighted_->row) >= controllers_.size()) return;
    Ref<ViewController> chosen = controllers_[std::size_t(highlighted_->row)];
    showViewController(chosen, true);
    if (delegate_) delegate_->moreListDidSelectViewController(chosen.get());
}

void PVMediaTabBarMoreViewController::externalControlBack() {
    if (isEditing()) return;
    if (stack() && stack()->topViewController() != this) {
        if (auto* screen = pushedScreen(stack(), this)) screen->externalControlBack();
        stack()->popViewControllerAnimated(true);
        return;
    }
    resetExternalControl();
    if (library_) library_->cancel();
}

}  // namespace mixlo
