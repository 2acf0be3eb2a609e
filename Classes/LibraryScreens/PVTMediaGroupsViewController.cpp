// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"

#include <cmath>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaEntityTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaScreenInsets.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaCollectionsRules.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationPlaceholder.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTMediaGroupsViewController, ViewController) { builder.mainThreadOnly(); }

namespace {

constexpr const char* kGroupCell = "GroupCell";

Ref<PVTTheme> currentTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    return theme ? theme : make<PVTTheme>();
}

// The origin of a stored rectangle: four finite numbers, or nothing.
std::optional<Point> storedOrigin(const Value& stored) {
    if (stored.kind() != Value::Kind::Array || stored.arrayValue().size() != 4) return std::nullopt;
    for (const Value& v : stored.arrayValue())
        if (!v.isNumber() || !std::isfinite(v.doubleValue())) return std::nullopt;
    return Point{stored.arrayValue()[0].doubleValue(), stored.arrayValue()[1].doubleValue()};
}

std::string nameOf(Object* item) {
    if (auto* group = dynamic_cast<QUCMediaGroup*>(item)) return group->name();
    if (auto* row = dynamic_cast<QUCMediaGroupPresentationPlaceholder*>(item)) return row->name();
    return {};
}

}  // namespace

PVTMediaGroupsViewController::PVTMediaGroupsViewController() = default;

PVTMediaGroupsViewController::~PVTMediaGroupsViewController() {
    observations_.clear();
    if (tree_) tree_->setTreeDataSource(nullptr);
}

void PVTMediaGroupsViewController::setRootMediaGroup(Ref<QUCMediaGroup> group) {
    root_ = std::move(group);
    setRootMediaGroupPresentation(root_ ? root_->presentation() : nullptr);
}

void PVTMediaGroupsViewController::setRootMediaGroupPresentation(Ref<QUCMediaGroupPresentation> presentation) {
    observations_.clear();
    presentation_ = std::move(presentation);
    if (presentation_) {
        observations_.push_back(presentation_->observe("content", ObservingNew, [this](const Change&) {
            if (tree_) tree_->reloadTree();
        }));
        observations_.push_back(
            presentation_->observe("error", ObservingNew, [this](const Change&) { updatePlaceholderState(); }));
        // Loading last, so that its first notice finds the rest in place.
        observations_.push_back(presentation_->observe("loading", ObservingNew | ObservingOld,
                                                       [this](const Change& change) { loadingDidChange(change); }));
    }
    if (!isViewLoaded()) return;
    tree_->reloadTree();
    updatePullToReload();
    updatePlaceholderState();
    updateLoadingState();
}

void PVTMediaGroupsViewController::configure(PVTMediaGroupViewController& screen) const {
    screen.setLibrary(library_);
    screen.setThemePrefix(themePrefix_);
    // Every group screen of this tree keeps its state under the one key.
    screen.setStatePersistenceKey(stateKey_.empty() ? std::string() : stateKey_ + "MediaGroup");
}

Ref<PVTMediaGroupViewController> PVTMediaGroupsViewController::makeMediaGroupViewController() {
    return make<PVTMediaGroupViewController>();
}

PVTMediaGroupViewController& PVTMediaGroupsViewController::mediaGroupViewController() {
    if (!content_) {
        content_ = makeMediaGroupViewController();
        configure(*content_);
    }
    return *content_;
}

Ref<PVTMediaGroupViewController> PVTMediaGroupsViewController::viewControllerForMediaGroup(Ref<QUCMediaGroup> group) {
    Ref<PVTMediaGroupViewController> screen = makeMediaGroupViewController();
    configure(*screen);
    screen->setMediaGroup(std::move(group));
    return screen;
}

void PVTMediaGroupsViewController::showMediaGroup(Ref<QUCMediaGroup> group, bool animated) {
    if (!group) return;
    if (isRegular()) {
        mediaGroupViewController().setMediaGroup(std::move(group));
        return;
    }
    Ref<PVTMediaGroupViewController> screen = viewControllerForMediaGroup(std::move(group));
    NavigationController* navigation = navigationController();
    if (screen && navigation) navigation->pushViewController(screen, animated);
}

void PVTMediaGroupsViewController::toggleContentLayout(std::int64_t tag) {
    mediaGroupViewController().toggleContentLayout(tag);
}

bool PVTMediaGroupsViewController::isRegular() const {
    return traitCollection().horizontalSizeClass == UserInterfaceSizeClass::Regular;
}

bool PVTMediaGroupsViewController::isSideBySide() const {
    return traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Compact;
}

void PVTMediaGroupsViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 480});
    root->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->setClipsToBounds(true);
    const Ref<PVTTheme> theme = currentTheme();
    root->setBackgroundColor(theme->backgroundColor());
    tree_ = make<TreeView>(root->bounds());
    tree_->setRowHeight(kRowHeight);
    tree_->setIndentationWidth(kIndentationWidth);
    tree_->setBackgroundColor(theme->backgroundColor());
    tree_->registerCell(kGroupCell, [] { return make<PVMediaEntityTableViewCell>(); });
    tree_->setWillBeginDraggingHandler([weak = WeakRef<PVTMediaGroupsViewController>(this)](ScrollView& tree) {
        Ref<PVTMediaGroupsViewController> self = weak.lock();
        if (!self) return;
        // Full screen beside the content, the library's search field would
        // keep the keyboard over the tree the user is now browsing.
        Window* window = tree.window();
        View* editing = window ? window->firstResponder() : nullptr;
        if (editing && self->library_ && self->library_->displayMode() == 1 && self->isRegular())
            editing->resignFirstResponder();
        self->resetExternalControl();
    });
    // The pane's own colour is the divider the content leaves showing at its left.
    pane_ = make<View>(Rect{});
    const Value divider = theme->styleNamed("containerViewStyles");
    pane_->setBackgroundColor(divider.kind() == Value::Kind::Dictionary
                                  ? divider.dictionaryValue().get("dividerColor").objectAs<Color>()
                                  : nullptr);
    if (!pane_->backgroundColor()) pane_->setBackgroundColor(Color::white(0.8));
    placeholder_ = make<PVMediaPlaceholderView>(root->bounds());
    placeholder_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    placeholder_->setHidden(true);
    placeholder_->actionButton().addTarget(
        nullptr,
        [weak = WeakRef<PVTMediaGroupsViewController>(this)](Control&) {
            if (Ref<PVTMediaGroupsViewController> self = weak.lock()) self->reload();
        },
        ControlEventTouchUpInside);
    loading_ = make<ActivityIndicator>(Rect{0, 0, 37, 37});
    loading_->setHidesWhenStopped(true);
    loading_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleRightMargin |
                                  AutoresizingFlexibleTopMargin | AutoresizingFlexibleBottomMargin);
    loading_->setCenter({root->bounds().midX(), root->bounds().midY()});
    refresh_->addTarget(
        nullptr,
        [weak = WeakRef<PVTMediaGroupsViewController>(this)](Control&) {
            if (Ref<PVTMediaGroupsViewController> self = weak.lock()) self->reload();
        },
        ControlEventValueChanged);
    root->addSubview(tree_);
    root->addSubview(placeholder_);
    root->addSubview(loading_);
    setView(root);
    tree_->setTreeDataSource(this);
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(
        kApplicationWillResignActiveNotification, nullptr,
        [weak = WeakRef<PVTMediaGroupsViewController>(this)](const Notification&) {
            Ref<PVTMediaGroupsViewController> self = weak.lock();
            if (self && self->view()->window()) self->initiateSaveState();
        });
    layoutViews();
    updatePullToReload();
    updatePlaceholderState();
    updateLoadingState();
}

void PVTMediaGroupsViewController::layoutViews() {
    if (!isViewLoaded()) return;
    NavigationController* navigation = navigationController();
    while (navigation && navigation->topViewController() && navigation->topViewController() != this &&
           navigation->popViewControllerAnimated(false)) {
    }
    PVTMediaGroupViewController& content = mediaGroupViewController();
    if (content.parentViewController() == this) {
        content.willMoveToParentViewController(nullptr);
        content.view()->removeFromSuperview();
        content.removeFromParentViewController();
    }
    const Rect bounds = view()->bounds();
    if (!isSideBySide()) {
        pane_->removeFromSuperview();
        tree_->setFrame(bounds);
        tree_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
        return;
    }
    const Window* window = view()->window();
    const double width = collectionsMasterWidth(traitCollection().userInterfaceIdiom,
                                                window ? window->bounds().size.width : bounds.size.width);
    tree_->setFrame({0, 0, width, bounds.size.height});
    tree_->setAutoresizingMask(AutoresizingFlexibleHeight);
    pane_->setFrame({width, 0, std::max(0.0, bounds.size.width - width), bounds.size.height});
    pane_->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    view()->insertSubview(pane_, 1);
    addChildViewController(content_);
    content.view()->setFrame({1, 0, std::max(0.0, pane_->bounds().size.width - 1), bounds.size.height});
    content.view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    pane_->addSubview(Ref<View>(content.view()));
    content.didMoveToParentViewController(this);
}

void PVTMediaGroupsViewController::setShouldAdjustScrollInsets(bool on) {
    adjustScrollInsets_ = on;
    if (const Window* window = isViewLoaded() ? view()->window() : nullptr)
        updateScrollInsets(window->interfaceOrientation());
}

void PVTMediaGroupsViewController::updateScrollInsets(int interfaceOrientation) {
    if (!isViewLoaded()) return;
    if (!adjustScrollInsets_ || !library_) {
        tree_->setContentInset({});
        return;
    }
    // A display mode the rule does not know leaves the insets as they are.
    if (const std::optional<EdgeInsets> insets =
            tableScrollInsets(screenInsetSituation(*library_, interfaceOrientation)))
        tree_->setContentInset(belowNavigationBar(*insets));
}

void PVTMediaGroupsViewController::didRotateFromInterfaceOrientation(int from) {
    ViewController::didRotateFromInterfaceOrientation(from);
    if (const Window* window = isViewLoaded() ? view()->window() : nullptr)
        updateScrollInsets(window->interfaceOrientation());
}

void PVTMediaGroupsViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    // Laid out before it had a window, the tree may have the wrong screen's width.
    layoutViews();
    const Window* window = view()->window();
    updateScrollInsets(window ? window->interfaceOrientation() : kOrientationPortrait);
    // The stored state goes back after the appearance pass, once the window has given the
    // screen its size class: whether the group shows in the pane or is pushed depends on it.
    const bool restore = root_ && root_->isLoaded() && restoreAfterInitialisation_;
    if (restore)
        restoreAfterInitialisation_ = false;
    else
        updateLoadingState();
    // After the appearance pass: the chosen group where the content shows, none where rows push.
    RunLoop::main().dispatchAsync([weak = WeakRef<PVTMediaGroupsViewController>(this), animated, restore] {
        Ref<PVTMediaGroupsViewController> self = weak.lock();
        if (!self || !self->isViewLoaded()) return;
        if (restore) self->initiateRestoreState();
        if (self->isRegular()) {
            self->restoreDefaultSelection();
        } else if (auto selected = self->tree_->indexPathForSelectedRow()) {
            self->tree_->deselectRow(*selected, animated);
        }
    });
}

void PVTMediaGroupsViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    initiateSaveState();
}

void PVTMediaGroupsViewController::traitCollectionDidChange(const TraitCollection& previous) {
    ViewController::traitCollectionDidChange(previous);
    const TraitCollection& now = traitCollection();
    if (!isViewLoaded() || (now.userInterfaceIdiom == previous.userInterfaceIdiom &&
                            now.horizontalSizeClass == previous.horizontalSizeClass &&
                            now.verticalSizeClass == previous.verticalSizeClass))
        return;
    layoutViews();
    updateScrollInsets(view()->window() ? view()->window()->interfaceOrientation() : kOrientationPortrait);
    tree_->reloadTree();
    if (previous.horizontalSizeClass != UserInterfaceSizeClass::Unspecified) restoreDefaultSelection();
}

// ---- the tree's questions

int PVTMediaGroupsViewController::numberOfChildren(TreeView&, Object* item) {
    if (!item) return presentation_ && presentation_->content() ? int(presentation_->content()->size()) : 0;
    if (auto* group = dynamic_cast<QUCMediaGroup*>(item)) {
        const auto children = group->childGroups();
        return children ? int(children->size()) : 0;
    }
    return 0;
}

Ref<Object> PVTMediaGroupsViewController::child(TreeView&, Object* item, int index) {
    if (index < 0) return nullptr;
    if (!item) {
        if (!presentation_ || !presentation_->content() || std::size_t(index) >= presentation_->content()->size())
            return nullptr;
        return (*presentation_->content())[std::size_t(index)].objectAs<Object>();
    }
    if (auto* group = dynamic_cast<QUCMediaGroup*>(item)) {
        const auto children = group->childGroups();
        if (children && std::size_t(index) < children->size()) return (*children)[std::size_t(index)];
    }
    return nullptr;
}

bool PVTMediaGroupsViewController::hasChildGroups(Object* item) {
    auto* group = dynamic_cast<QUCMediaGroup*>(item);
    const auto children = group ? group->childGroups() : std::nullopt;
    return children && !children->empty();
}

bool PVTMediaGroupsViewController::isExpandable(TreeView&, Object* item) {
    // Only a regular width opens folders: at a compact width every row pushes.
    return isRegular() && hasChildGroups(item);
}

int PVTMediaGroupsViewController::indentationLevel(TreeView&, Object*, int depth) {
    return depth * kIndentationLevelsPerDepth;
}

Ref<TableViewCell> PVTMediaGroupsViewController::cellForItem(TreeView& tree, Object* item) {
    Ref<TableViewCell> cell = tree.dequeueReusableCell(kGroupCell);
    auto* row = static_cast<PVMediaEntityTableViewCell*>(cell.get());
    // Every source's tree draws its rows in the one row style, whatever its prefix.
    const Ref<PVTTheme> theme = currentTheme();
    const Value rowStyles = theme->styleNamed("spotifyTableCellViewStyles");
    const Value detailsStyles = theme->styleNamed("spotifyTableCellDetailsViewStyles");
    const Dictionary none;
    const Dictionary& rowStyle = rowStyles.kind() == Value::Kind::Dictionary ? rowStyles.dictionaryValue() : none;
    row->setCellStyles(rowStyle);
    row->setStyles(detailsStyles.kind() == Value::Kind::Dictionary ? detailsStyles.dictionaryValue() : none);
    Ref<Color> fill = rowStyle.get("backgroundFillColor").objectAs<Color>();
    row->setBackgroundColor(fill ? fill : theme->backgroundColor());
    row->setTitle(nameOf(item));
    row->setAccessoryType(isRegular() ? TableViewCellAccessory::None : TableViewCellAccessory::DisclosureIndicator);
    row->setHighlighted(item && item == highlighted_.get(), false);
    // A reused row drops the icon of the item it showed before.
    row->imageView().setImage(nullptr);
    row->imageView().setHighlightedImage(nullptr);
    willDisplayCell(*row, item);
    return cell;
}

void PVTMediaGroupsViewController::didSelectItem(TreeView& tree, Object* item) {
    if (isRegular() && hasChildGroups(item)) {
        // A folder opens or closes; the shown group keeps its row selected.
        if (auto selected = tree.indexPathForSelectedRow()) tree.deselectRow(*selected, true);
        tree.isExpanded(item) ? tree.collapse(item, true) : tree.expand(item, true);
        if (lastSelected_) selectItem(lastSelected_.get(), TableViewScrollPosition::None);
        return;
    }
    Ref<QUCMediaGroup> chosen(dynamic_cast<QUCMediaGroup*>(item));
    if (auto* row = dynamic_cast<QUCMediaGroupPresentationPlaceholder*>(item)) chosen = row->mediaGroup();
    showMediaGroup(chosen, true);
    lastSelected_ = Ref<Object>(item);
}

void PVTMediaGroupsViewController::didCollapseItem(TreeView& tree, Object* item) {
    // A folder closed from far down would leave the user looking at rows
    // that moved away: bring its row back into view at the bottom.
    const int row = tree.rowForItem(item);
    if (row >= 0 && !tree.cellForRow({0, row})) tree.scrollToRow({0, row}, TableViewScrollPosition::Bottom, true);
}

void PVTMediaGroupsViewController::selectItem(Object* item, TableViewScrollPosition position) {
    const int row = tree_->rowForItem(item);
    if (row >= 0) tree_->selectRow({0, row}, false, position);
}

Object* PVTMediaGroupsViewController::selectedItem() const {
    const auto selected = tree_ ? tree_->indexPathForSelectedRow() : std::nullopt;
    return selected ? tree_->itemAtRow(selected->row) : nullptr;
}

// ---- default selection and saved state

void PVTMediaGroupsViewController::restoreDefaultSelection() {
    if (!isViewLoaded()) return;
    const bool fullScreen = library_ && library_->displayMode() == 1;
    if (!fullScreen && !isRegular()) {
        if (auto selected = tree_->indexPathForSelectedRow()) tree_->deselectRow(*selected, false);
        return;
    }
    const bool empty = numberOfChildren(*tree_, nullptr) == 0;
    if (lastSelected_) {
        if (hasChildGroups(lastSelected_.get()) && !empty)
            selectItem(tree_->itemAtRow(0), TableViewScrollPosition::Top);
        else
            selectItem(lastSelected_.get(), TableViewScrollPosition::Middle);
    } else if (!empty) {
        selectItem(tree_->itemAtRow(0), TableViewScrollPosition::Top);
    }
    Object* now = selectedItem();
    if (!now || now == lastSelected_.get()) return;
    Ref<Object> item(now);
    if (auto* row = dynamic_cast<QUCMediaGroupPresentationPlaceholder*>(now))
        showMediaGroup(row->mediaGroup(), false);
    else
        showMediaGroup(Ref<QUCMediaGroup>(dynamic_cast<QUCMediaGroup*>(now)), false);
    lastSelected_ = item;
}

void PVTMediaGroupsViewController::initiateSaveState() {
    if (stateKey_.empty() || !isViewLoaded()) return;
    Dictionary state;
    if (saveState(state)) UserDefaults::standard().setObject(Value(std::move(state)), stateKey_);
}

void PVTMediaGroupsViewController::initiateRestoreState() {
    if (stateKey_.empty()) return;
    const Value stored = UserDefaults::standard().objectForKey(stateKey_);
    restoreState(stored.kind() == Value::Kind::Dictionary ? stored.dictionaryValue() : Dictionary{});
}

bool PVTMediaGroupsViewController::saveState(Dictionary& state) {
    if (stateKey_.empty()) return false;
    const Point offset = tree_->contentOffset();
    const Size size = tree_->bounds().size;
    state.set(kScrollPositionKey,
              Value(Array{Value(offset.x), Value(offset.y), Value(size.width), Value(size.height)}));
    // The group on top of a pushed stack, else the pane's.
    QUCMediaGroup* shown = content_ ? content_->mediaGroup() : nullptr;
    if (NavigationController* navigation = navigationController())
        if (auto* top = dynamic_cast<PVTMediaGroupViewController*>(navigation->topViewController()))
            shown = top->mediaGroup();
    if (shown) state.set(kSelectedGroupKey, Value(shown->mediaLibraryURI().string));
    return true;
}

void PVTMediaGroupsViewController::restoreState(const Dictionary& state) {
    if (std::optional<Point> origin = storedOrigin(state.get(kScrollPositionKey))) tree_->setContentOffset(*origin);
    const Value uri = state.get(kSelectedGroupKey);
    if (uri.kind() != Value::Kind::String) {
        restoreDefaultSelection();
        return;
    }
    const Ref<QUCMediaLibrary> library = QUCMediaLibrary::sharedLibrary();
    // An address that no longer resolves restores nothing more.
    if (Ref<QUCMediaGroup> group = library ? library->mediaGroupForLibraryURI(Url{uri.stringValue()}) : nullptr)
        restoreMediaGroup(group);
}

void PVTMediaGroupsViewController::restoreMediaGroup(Ref<QUCMediaGroup> group) {
    showMediaGroup(group, false);
    if (!isRegular()) {
        if (NavigationController* navigation = navigationController())
            if (auto* top = dynamic_cast<PVTMediaGroupViewController*>(navigation->topViewController()))
                top->initiateRestoreState();
        return;
    }
    if (auto selected = tree_->indexPathForSelectedRow()) tree_->deselectRow(*selected, false);
    lastSelected_ = group;
    tree_->reloadTree();
    mediaGroupViewController().setDoRestoreStateAfterInitialisation(true);
    mediaGroupViewController().initiateRestoreState();
}

// ---- loading, errors, reloading

void PVTMediaGroupsViewController::loadingDidChange(const Change& change) {
    updateLoadingState();
    // The first load has ended: the stored state can find its group now.
    if (change.oldValue.boolValue() && restoreAfterInitialisation_ && isViewLoaded() && view()->window()) {
        restoreAfterInitialisation_ = false;
        initiateRestoreState();
    }
}

void PVTMediaGroupsViewController::updateLoadingState() {
    if (!isViewLoaded()) return;
    const bool loading = presentation_ && presentation_->isLoading();
    const bool empty = numberOfChildren(*tree_, nullptr) == 0;
    if (loading && empty) {
        // A pull shows its own spinner.
        if (refresh_->isRefreshing()) return;
        showLoadingView(true);
        return;
    }
    showLoadingView(false);
    refresh_->endRefreshing();
}

void PVTMediaGroupsViewController::showLoadingView(bool loading) {
    if (loading) {
        loading_->startAnimating();
        tree_->setHidden(true);
        pane_->setHidden(true);
        return;
    }
    loading_->stopAnimating();
    if (placeholder_->isHidden()) {
        tree_->setHidden(false);
        pane_->setHidden(false);
    }
}

void PVTMediaGroupsViewController::updatePlaceholderState() {
    if (!isViewLoaded()) return;
    const Ref<Error> error = presentation_ ? presentation_->error() : nullptr;
    placeholder_->actionButton().setTitle("", ControlStateNormal);
    if (error) {
        log("%@ [%@] Failed to content: %@", Value(std::string(__func__)), Value(std::string(classInfo().name())),
            error);
        const Value style = currentTheme()->styleNamed(themePrefix_ + "PlaceholderViewErrorStyles");
        if (style.kind() == Value::Kind::Dictionary) placeholder_->setStyles(style.dictionaryValue());
        placeholder_->showImageIniPhoneLandscape = false;
        placeholder_->label().setText(error->localizedDescription());
        if (dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()))
            placeholder_->actionButton().setTitle(localizedString("Try Again"), ControlStateNormal);
    }
    placeholder_->setHidden(!error);
    tree_->setHidden(error != nullptr);
    pane_->setHidden(error != nullptr);
    placeholder_->setNeedsLayout();
}

void PVTMediaGroupsViewController::updatePullToReload() {
    if (!isViewLoaded()) return;
    const bool reloadable = dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()) != nullptr;
    if (reloadable && refresh_->superview() != tree_.get())
        tree_->addSubview(Ref<View>(refresh_));
    else if (!reloadable && refresh_->superview())
        refresh_->removeFromSuperview();
}

void PVTMediaGroupsViewController::reload() {
    if (auto* reloadable = dynamic_cast<QUCReloadableMediaGroupPresentation*>(presentation_.get()))
        reloadable->reloadContent();
}

// ---- external control

PVMediaLibraryExternalControl* PVTMediaGroupsViewController::forwardedControl() {
    if (!isViewLoaded()) return nullptr;
    if (!isRegular()) {
        NavigationController* navigation = navigationController();
        ViewController* top = navigation ? navigation->topViewController() : nullptr;
        return top && top != this ? dynamic_cast<PVMediaLibraryExternalControl*>(top) : nullptr;
    }
    return tree_->indexPathForSelectedRow() ? content_.get() : nullptr;
}

void PVTMediaGroupsViewController::setHighlight(Object* item, bool on) {
    const int row = item ? tree_->rowForItem(item) : -1;
    if (row < 0) return;
    if (TableViewCell* cell = tree_->cellForRow({0, row})) cell->setHighlighted(on, false);
}

void PVTMediaGroupsViewController::guardExternalControl(const char* operation, const std::function<void()>& body) {
    // A failure in the tree's lookups ends the highlight and nothing else.
    try {
        body();
    } catch (const std::exception& failure) {
        log("%@ %@", Value(std::string(operation)), Value(std::string(failure.what())));
        highlighted_ = nullptr;
    }
}

void PVTMediaGroupsViewController::moveHighlight(bool down) {
    guardExternalControl(down ? "-[PVTMediaGroupsViewController externalControlDown]"
                              : "-[PVTMediaGroupsViewController externalControlUp]",
                         [&] { moveHighlightInTree(down); });
}

void PVTMediaGroupsViewController::moveHighlightInTree(bool down) {
    if (PVMediaLibraryExternalControl* forward = forwardedControl()) {
        down ? forward->externalControlDown() : forward->externalControlUp();
        return;
    }
    if (!isViewLoaded()) return;
    int row = 0;
    if (highlighted_) {
        const int current = tree_->rowForItem(highlighted_.get());
        if (current < 0) return;
        row = current + (down ? 1 : -1);
        if (row < 0 || row >= tree_->rowCount()) return;
        setHighlight(highlighted_.get(), false);
    } else if (tree_->rowCount() == 0) {
        return;
    }
    highlighted_ = Ref<Object>(tree_->itemAtRow(row));
    tree_->scrollToRow({0, row}, TableViewScrollPosition::Middle, false);
    setHighlight(highlighted_.get(), true);
    if (!isRegular()) lastSelected_ = highlighted_;
}

void PVTMediaGroupsViewController::externalControlSelect() {
    guardExternalControl("-[PVTMediaGroupsViewController externalControlSelect]", [&] { selectHighlighted(); });
}

void PVTMediaGroupsViewController::selectHighlighted() {
    if (PVMediaLibraryExternalControl* forward = forwardedControl()) {
        forward->externalControlSelect();
        return;
    }
    if (!highlighted_ || !isViewLoaded()) return;
    Object* item = highlighted_.get();
    if (isExpandable(*tree_, item)) {
        tree_->isExpanded(item) ? tree_->collapse(item, true) : tree_->expand(item, true);
        return;
    }
    const int row = tree_->rowForItem(item);
    if (row < 0) return;
    tree_->selectRow({0, row}, true, TableViewScrollPosition::None);
    didSelectItem(*tree_, item);
}

void PVTMediaGroupsViewController::externalControlBack() {
    if (!isViewLoaded()) return;
    if (!isRegular()) {
        NavigationController* navigation = navigationController();
        if (navigation && navigation->topViewController() != this) {
            navigation->popViewControllerAnimated(true);
            return;
        }
        // Pushed from the tab bar's More list, Back belongs to that list: the library stays open.
        const bool inMoreList = navigation && !navigation->viewControllers().empty() &&
                                navigation->viewControllers().front().get() != this;
        if (library_ && !inMoreList) library_->cancel();
        resetExternalControl();
        return;
    }
    if (content_) content_->externalControlBack();
    if (auto selected = tree_->indexPathForSelectedRow()) {
        // Control returns to the tree.
        Object* item = tree_->itemAtRow(selected->row);
        tree_->deselectRow(*selected, false);
        if (item && item == highlighted_.get()) setHighlight(item, true);
        return;
    }
    if (library_) library_->cancel();
}

void PVTMediaGroupsViewController::resetExternalControl() {
    if (highlighted_ && isViewLoaded()) setHighlight(highlighted_.get(), false);
    highlighted_ = nullptr;
}

}  // namespace mixlo
