// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTHistoryViewController.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/TableListChanges.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "Classes/Themes/PVTThemeStyles.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTHistoryViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
constexpr double kHeaderHeight = 58, kHeaderMargin = 10;

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}

Dictionary styleNamed(const std::string& name) { return themeStyleDictionary(currentTheme().get(), name); }

std::string sessionName(const Ref<Object>& session) {
    auto* history = dynamic_cast<PVMediaHistorySession*>(session.get());
    return history ? history->name() : std::string();
}

// The "New Session" bar over the list: the button across it, 10 points in from both sides.
class HistoryHeaderView : public View {
public:
    explicit HistoryHeaderView(Ref<Button> button) : View(Rect{0, 0, 320, kHeaderHeight}), button_(std::move(button)) {
        addSubview(button_);
    }
    void layoutSubviews() override {
        const Rect b = bounds();
        const double height = button_->sizeThatFits({b.size.width, kHeaderHeight}).height;
        button_->setFrame(
            {kHeaderMargin, (b.size.height - height) / 2, std::max(0.0, b.size.width - 2 * kHeaderMargin), height});
    }

private:
    Ref<Button> button_;
};
}  // namespace

PVTHistoryViewController::PVTHistoryViewController() : session_(make<PVTHistorySessionViewController>()) {
    navigationItem().setTitle(localizedString("History"));
}

PVTHistoryViewController::~PVTHistoryViewController() {
    if (table_) {
        table_->setDataSource(nullptr);
        table_->setDelegate(nullptr);
    }
}

void PVTHistoryViewController::setLibrary(PVMediaLibraryController* library) {
    library_ = library;
    session_->setLibrary(library);
    // The history is read when the view loads: the application hands it to the library after making it.
    if (isViewLoaded()) bindHistory();
}

void PVTHistoryViewController::loadView() {
    {
        auto root = make<View>(Rect{0, 0, 320, 480});
        root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root->setClipsToBounds(true);
        column_ = make<View>(root->bounds());
        table_ = make<TableView>(Rect{0, kHeaderHeight, 320, 480 - kHeaderHeight});
        table_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        table_->registerCell(PVMediaEntityTableViewCell::kReuseIdentifier,
                             [] { return make<PVMediaEntityTableViewCell>(); });
        table_->setRowHeight(kRowHeight);
        table_->setDataSource(this);
        table_->setDelegate(this);
        newSession_ = currentTheme()->buttonWithTitle(localizedString("New Session"));
        newSession_->addTarget(
            nullptr, [this](Control&) { addSession(); }, ControlEventTouchUpInside);
        header_ = make<HistoryHeaderView>(newSession_);
        header_->setFrame({0, 0, 320, kHeaderHeight});
        header_->setAutoresizingMask(AutoresizingFlexibleWidth);
        column_->addSubview(header_);
        column_->addSubview(table_);
        pane_ = make<View>(Rect{});
        pane_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        root->addSubview(column_);
        setView(root);
        themeObserver_ = NotificationCenter::defaultCenter().addObserver(
            kPVMediaLibraryThemeDidChangeNotification, nullptr, [this](const Notification&) { applyTheme(); });
        WeakRef<PVTHistoryViewController> weak(this);
        resignObserver_ = NotificationCenter::defaultCenter().addObserver(
            kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
                if (Ref<PVTHistoryViewController> self = weak.lock()) self->saveState();
            });
    }
    bindHistory();
    if (!restoredOnce_) {
        restoredOnce_ = true;
        restoreState();
    }
}

void PVTHistoryViewController::bindHistory() {
    sessionsObservation_ = nullptr;
    history_ = library_ && library_->historyDataSource() ? library_->historyObject() : nullptr;
    if (history_)
        sessionsObservation_ =
            history_->observe("sessions", ObservingNew, [this](const Change& change) { sessionsDidChange(change); });
    sessions_ = dataSource() ? dataSource()->sessions() : std::vector<Ref<Object>>{};
    observeNames();
    applyTheme();
    layoutViews();
    updateNavigationButtons();
}

void PVTHistoryViewController::applyTheme() {
    const Ref<PVTTheme> theme = currentTheme();
    view()->setBackgroundColor(theme->backgroundColor());
    view()->setTintColor(PVTTheme::historyTintColor());
    table_->setBackgroundColor(theme->backgroundColor());
    header_->setBackgroundColor(theme->backgroundColor());
    pane_->setBackgroundColor(styleNamed("containerViewStyles").get("dividerColor").objectAs<Color>());
    const std::optional<IndexPath> selected = table_->indexPathForSelectedRow();
    table_->reloadData();
    if (selected) table_->selectRow(*selected, false, TableViewScrollPosition::None);
}

void PVTHistoryViewController::observeNames() {
    std::map<const Object*, Ref<Observation>> kept;
    for (const Ref<Object>& session : sessions_) {
        auto found = nameObservations_.find(session.get());
        if (found != nameObservations_.end()) {
            kept.emplace(session.get(), found->second);
            continue;
        }
        const Object* key = session.get();
        kept.emplace(key, session->observe("name", ObservingNew, [this, key](const Change&) {
            for (std::size_t row = 0; row < sessions_.size(); ++row)
                if (sessions_[row].get() == key && isViewLoaded())
                    if (auto* cell = dynamic_cast<PVMediaEntityTableViewCell*>(table_->cellForRow({0, int(row)})))
                        cell->setTitle(sessionName(sessions_[row]));
        }));
    }
    nameObservations_ = std::move(kept);
}

void PVTHistoryViewController::sessionsDidChange(const Change& change) {
    sessions_ = dataSource() ? dataSource()->sessions() : std::vector<Ref<Object>>{};
    observeNames();
    if (!isViewLoaded()) return;
    // The selection and the scroll position stay where they are.
    applyListChange(*table_, change, 0);
    if (sessions_.empty() && isEditing()) setEditing(false, true);
    if (highlighted_ && std::size_t(highlighted_->row) >= sessions_.size()) highlighted_.reset();
    updateNavigationButtons();
}

bool PVTHistoryViewController::isSideBySide() const {
    return traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
}

bool PVTHistoryViewController::isSessionOpen() const {
    if (isSideBySide()) return isViewLoaded() && table_->indexPathForSelectedRow().has_value();
    return session_->parentViewController() != nullptr && session_->parentViewController() != this;
}

double PVTHistoryViewController::masterWidth() {
    const Window* window = view()->window();
    const double screenWidth = window ? window->bounds().size.width : view()->bounds().size.width;
    return collectionsMasterWidth(traitCollection().userInterfaceIdiom, screenWidth);
}

void PVTHistoryViewController::layoutViews() {
    if (!isViewLoaded()) return;
    NavigationController* navigation = navigationController();
    if (navigation && navigation->topViewController() == session_.get()) navigation->popViewControllerAnimated(false);
    if (session_->parentViewController() == this) {
        session_->willMoveToParentViewController(nullptr);
        session_->view()->removeFromSuperview();
        session_->removeFromParentViewController();
    }
    const Rect bounds = view()->bounds();
    if (isSideBySide()) {
        const double width = masterWidth();
        column_->setFrame({0, 0, width, bounds.size.height});
        column_->setAutoresizingMask(AutoresizingFlexibleHeight);
        pane_->setFrame({width, 0, std::max(0.0, bounds.size.width - width), bounds.size.height});
        view()->addSubview(pane_);
        addChildViewController(session_);
        // One point in, so the pane's divider line shows.
        session_->view()->setFrame({1, 0, std::max(0.0, pane_->bounds().size.width - 1), bounds.size.height});
        session_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        pane_->addSubview(Ref<View>(session_->view()));
        session_->didMoveToParentViewController(this);
    } else {
        pane_->removeFromSuperview();
        column_->setFrame(bounds);
        column_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    }
}

void PVTHistoryViewController::updateNavigationButtons() {
    if (!isViewLoaded()) return;
    const Ref<PVTTheme> theme = currentTheme();
    WeakRef<PVTHistoryViewController> weak(this);
    auto action = [weak](void (PVTHistoryViewController::*op)()) {
        return [weak, op] {
            if (Ref<PVTHistoryViewController> self = weak.lock()) (self.get()->*op)();
        };
    };
    NavigationItem& item = navigationItem();
    if (isEditing()) {
        item.setLeftItemViews({});
        item.setRightItemViews({});
        item.setLeftBarButtonItem(nullptr);
        item.setRightBarButtonItem(
            theme->doneBarButtonItemWithTitle(localizedString("Done"), action(&PVTHistoryViewController::edit)));
        return;
    }
    const bool cancel = !inMore_ && library_ && (library_->displayMode() == 1 || screenIsPhone());
    item.setLeftBarButtonItem(cancel ? theme->alternateBarButtonItemWithTitle(localizedString("Cancel"),
                                                                              [weak] {
                                                                                  Ref<PVTHistoryViewController> self =
                                                                                      weak.lock();
                                                                                  if (self && self->library_)
                                                                                      self->library_->cancel();
                                                                              })
                                     : nullptr);
    item.setRightBarButtonItem(
        sessions_.empty()
            ? nullptr
            : theme->barButtonItemWithTitle(localizedString("Edit"), action(&PVTHistoryViewController::edit)));
    std::vector<Ref<View>> left, right;
    if (!inMore_)
        if (Ref<Button> source = makeSourceButton(library_, traitCollection())) left.push_back(source);
    if (isSideBySide()) {
        // The grid button (tag 1), then the list button (tag 0); the current one in the normal tint.
        for (int tag : {1, 0}) {
            Ref<Button> button = tag == 1 ? theme->contentLayoutCollectionButtonForTraitCollection(traitCollection())
                                          : theme->contentLayoutTableButtonForTraitCollection(traitCollection());
            button->setTintColor(tag == session_->contentLayout() ? nullptr : PVTTheme::inactiveTintColor());
            button->addTarget(
                nullptr,
                [weak, tag](Control&) {
                    PVTHistorySessionViewController::toggleContentLayout(tag);
                    if (Ref<PVTHistoryViewController> self = weak.lock()) self->updateNavigationButtons();
                },
                ControlEventTouchUpInside);
            right.push_back(button);
        }
    }
    item.setLeftItemViews(std::move(left));
    item.setRightItemViews(std::move(right));
}

void PVTHistoryViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Laid out before it had a window, the list may have the wrong screen's width.
    if (isSideBySide() && column_->frame().size.width != masterWidth()) layoutViews();
    if (!isSideBySide())
        if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, animated);
    restoreDefaultSelection();
    updateNavigationButtons();
}

void PVTHistoryViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    if (isEditing()) setEditing(false, animated);
    saveState();
}

void PVTHistoryViewController::traitCollectionDidChange(const TraitCollection& previous) {
    const TraitCollection& now = traitCollection();
    if (!isViewLoaded() || (now.userInterfaceIdiom == previous.userInterfaceIdiom &&
                            now.horizontalSizeClass == previous.horizontalSizeClass))
        return;
    layoutViews();
    table_->reloadData();
    restoreDefaultSelection();
    updateNavigationButtons();
}

void PVTHistoryViewController::restoreDefaultSelection() {
    if (!isViewLoaded()) return;
    if (!isSideBySide()) {
        if (auto selected = table_->indexPathForSelectedRow()) table_->deselectRow(*selected, false);
        return;
    }
    if (table_->indexPathForSelectedRow()) return;
    if (lastSelected_ && std::size_t(lastSelected_->row) < sessions_.size()) {
        table_->selectRow(*lastSelected_, false, TableViewScrollPosition::Middle);
    } else if (!sessions_.empty()) {
        table_->selectRow({0, 0}, false, TableViewScrollPosition::Top);
        lastSelected_ = IndexPath{0, 0};
    }
    showSessionForSelectedRow(false);
}

void PVTHistoryViewController::showSessionForSelectedRow(bool animated) {
    const std::optional<IndexPath> selected = isViewLoaded() ? table_->indexPathForSelectedRow() : std::nullopt;
    if (!sessions_.empty())
        session_->setSession(selected && std::size_t(selected->row) < sessions_.size()
                                 ? sessions_[std::size_t(selected->row)]
                                 : nullptr);
    else
        session_->setSession(nullptr);
    if (isSideBySide()) return;
    NavigationController* navigation = navigationController();
    if (navigation && session_->parentViewController() != navigation)
        navigation->pushViewController(session_, animated);
}

void PVTHistoryViewController::saveState() {
    if (!isViewLoaded()) return;
    UserDefaults::standard().setObject(stateWithSelectedPath(table_->indexPathForSelectedRow()), kStateKey);
}

void PVTHistoryViewController::restoreState() {
    const Value stored = UserDefaults::standard().objectForKey(kStateKey);
    const std::optional<IndexPath> saved = selectedPathFromState(stored);
    if (!saved) {
        restoreDefaultSelection();
        return;
    }
    if (saved->section != 0 || std::size_t(saved->row) >= sessions_.size()) return;
    lastSelected_ = saved;
    // Pushed session screens are not reopened; the row is remembered for a regular width.
    if (!isSideBySide()) return;
    table_->selectRow(*saved, false, TableViewScrollPosition::Middle);
    showSessionForSelectedRow(false);
}

void PVTHistoryViewController::addSession() {
    if (PVMediaHistoryDataSource* history = dataSource()) history->addSession();
}

void PVTHistoryViewController::edit() { setEditing(!isEditing(), !isEditing() ? false : true); }

void PVTHistoryViewController::setEditing(bool on, bool animated) {
    (void)animated;
    if (!isViewLoaded()) return;
    table_->setEditing(on, true);
    updateNavigationButtons();
    // Full screen, the pane empties while sets are edited.
    if (library_ && library_->displayMode() == 1) {
        if (on)
            session_->setSession(nullptr);
        else
            restoreDefaultSelection();
    }
}

int PVTHistoryViewController::numberOfRows(TableView&, int) { return int(sessions_.size()); }

Ref<TableViewCell> PVTHistoryViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(PVMediaEntityTableViewCell::kReuseIdentifier);
    auto* row = static_cast<PVMediaEntityTableViewCell*>(cell.get());
    row->setCellStyles(styleNamed("historyTableCellViewStyles"));
    row->setStyles(styleNamed("historyTableCellDetailsViewStyles"));
    row->setTitle(std::size_t(path.row) < sessions_.size() ? sessionName(sessions_[std::size_t(path.row)])
                                                           : std::string());
    row->setAccessoryType(isSideBySide() ? TableViewCellAccessory::None : TableViewCellAccessory::DisclosureIndicator);
    return cell;
}

void PVTHistoryViewController::didSelectRow(TableView&, IndexPath path) {
    lastSelected_ = path;
    showSessionForSelectedRow(true);
}

void PVTHistoryViewController::commitDelete(TableView&, IndexPath path) {
    // The row goes when the history reports the removal.
    if (PVMediaHistoryDataSource* history = dataSource(); history && std::size_t(path.row) < sessions_.size())
        history->removeObjectFromSessionsAtIndex(std::size_t(path.row));
}

void PVTHistoryViewController::resetExternalControl() {
    if (highlighted_ && isViewLoaded())
        if (TableViewCell* cell = table_->cellForRow(*highlighted_)) cell->setHighlighted(false, false);
    highlighted_.reset();
}

void PVTHistoryViewController::moveHighlight(bool down) {
    std::optional<IndexPath> firstVisible;
    if (isViewLoaded() && !table_->visibleIndexPaths().empty()) firstVisible = table_->visibleIndexPaths().front();
    const PVMediaExternalControlMove move = externalControlListMove(
        {sessions_.size()}, highlighted_, firstVisible, down,
        down ? "-[PVTHistoryViewController externalControlDown]" : "-[PVTHistoryViewController externalControlUp]");
    if (move.kind == PVMediaExternalControlMove::Kind::Stay) return;
    resetExternalControl();
    if (move.kind == PVMediaExternalControlMove::Kind::Clear) return;
    highlighted_ = move.target;
    if (sessions_.empty() || !isViewLoaded()) return;
    table_->scrollToRow(*highlighted_, TableViewScrollPosition::Middle, false);
    if (TableViewCell* cell = table_->cellForRow(*highlighted_)) cell->setHighlighted(true, false);
}

void PVTHistoryViewController::externalControlDown() {
    isSessionOpen() ? session_->externalControlDown() : moveHighlight(true);
}

void PVTHistoryViewController::externalControlUp() {
    isSessionOpen() ? session_->externalControlUp() : moveHighlight(false);
}

void PVTHistoryViewController::externalControlSelect() {
    if (isSessionOpen()) {
        session_->externalControlSelect();
        return;
    }
    if (!highlighted_ || std::size_t(highlighted_->row) >= sessions_.size()) return;
    const IndexPath row = *highlighted_;
    table_->selectRow(row, false, isSideBySide() ? TableViewScrollPosition::None : TableViewScrollPosition::Middle);
    lastSelected_ = row;
    if (!isSideBySide()) resetExternalControl();
    showSessionForSelectedRow(true);
    session_->setExternalControlIndexPathForHighlightedRow(IndexPath{0, 0});
}

void PVTHistoryViewController::externalControlBack() {
    if (isSideBySide()) {
        const std::optional<IndexPath> selected = table_->indexPathForSelectedRow();
        if (!selected) {
            if (library_) library_->cancel();
            return;
        }
        // The focus returns to the list, on the open set's row.
        table_->deselectRow(*selected, false);
        session_->externalControlBack();
        highlighted_ = selected;
        if (TableViewCell* cell = table_->cellForRow(*selected)) cell->setHighlighted(true, false);
        return;
    }
    if (isSessionOpen()) {
        if (NavigationController* navigation = navigationController()) navigation->popViewControllerAnimated(true);
        if (lastSelected_) {
            highlighted_ = lastSelected_;
            if (TableViewCell* cell = table_->cellForRow(*lastSelected_)) cell->setHighlighted(true, false);
        }
        return;
    }
    if (inMore_)
        resetExternalControl();
    else if (library_)
        library_->cancel();
}

}  // namespace mixlo
