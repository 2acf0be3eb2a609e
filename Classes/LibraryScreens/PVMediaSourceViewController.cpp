// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaQueueDrawer.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaSourceViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
// The source's own view: hands each layout pass to its controller, and asks
// for one when it comes into a window (the tabs and the drawer depend on it).
class SourceContainerView : public View {
public:
    SourceContainerView(const Rect& frame, std::function<void()> onLayout)
        : View(frame), onLayout_(std::move(onLayout)) {}
    void layoutSubviews() override {
        View::layoutSubviews();
        if (onLayout_) onLayout_();
    }
    void didMoveToWindow() override {
        View::didMoveToWindow();
        if (window()) setNeedsLayout();
    }

private:
    std::function<void()> onLayout_;
};
}  // namespace

PVMediaSourceViewController::PVMediaSourceViewController()
    : sourceItem_(make<PVMediaSourceItem>()), tabs_(make<PVMediaTabBarController>()) {
    tabs_->setDelegate(this);
}

void PVMediaSourceViewController::loadView() {
    WeakRef<PVMediaSourceViewController> weak(this);
    auto root = make<SourceContainerView>(Rect{0, 0, 320, 568}, [weak] {
        if (Ref<PVMediaSourceViewController> self = weak.lock()) self->viewDidLayoutSubviews();
    });
    setView(root);
    addChildViewController(tabs_);
    tabs_->view()->setFrame(root->bounds());
    tabs_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(Ref<View>(tabs_->view()));
    tabs_->didMoveToParentViewController(this);
    if (queueNavController()) {
        queueButton_ = make<Button>(Rect{0, 0, 44, 44});
        queueButton_->addTarget(
            nullptr,
            [weak](Control&) {
                if (Ref<PVMediaSourceViewController> self = weak.lock()) self->toggleQueue();
            },
            ControlEventTouchUpInside);
    }
    applyTheme();
    themeObserver_ = NotificationCenter::defaultCenter().addObserver(
        kPVMediaLibraryThemeDidChangeNotification, nullptr, [weak](const Notification&) {
            if (Ref<PVMediaSourceViewController> self = weak.lock()) self->applyTheme();
        });
    updateTabBar(orientation());
    if (const std::string key = stateKey(); !key.empty()) {
        const Value stored = UserDefaults::standard().objectForKey(key);
        if (stored.kind() == Value::Kind::Dictionary) {
            const Value open = stored.dictionaryValue().get(kPVMediaSourceQueueDrawOpen);
            queueDrawOpen_ = open.kind() == Value::Kind::Bool && open.boolValue();
            restoreState(stored.dictionaryValue());
        }
        resignObserver_ = NotificationCenter::defaultCenter().addObserver(
            kApplicationWillResignActiveNotification, nullptr, [weak](const Notification&) {
                if (Ref<PVMediaSourceViewController> self = weak.lock()) self->initiateSaveState();
            });
    }
}

void PVMediaSourceViewController::viewDidLoad() {
    ViewController::viewDidLoad();
    // Sources tint their view as it loads; the search's stack hangs outside it in a popover.
    if (searchController_) searchController_->setHostingTintColor(view()->tintColor());
}

void PVMediaSourceViewController::initiateSaveState() {
    const std::string key = stateKey();
    if (key.empty() || !isViewLoaded()) return;
    Dictionary state = saveState();
    state.set(kPVMediaSourceQueueDrawOpen, Value(queueDrawOpen_));
    UserDefaults::standard().setObject(Value(std::move(state)), key);
}

void PVMediaSourceViewController::styleNavigationBar(NavigationController& stack, const char* suffix) {
    if (auto* bar = dynamic_cast<PVMediaNavigationBar*>(stack.navigationBar()))
        bar->setThemeStyleName(sourceItem().styleName(suffix));
}

void PVMediaSourceViewController::applyTheme() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme) return;
    // Each source has its own tab bar controller, so the More list's bar takes this source's style.
    styleNavigationBar(tabs_->moreNavController());
    applyNavigationBarStyles();
    if (queueButton_) {
        const Value style = theme->styleNamed(sourceItem().styleName("QueueButtonStyles"));
        const Value images = style.kind() == Value::Kind::Dictionary ? style.dictionaryValue().get("image") : Value();
        if (images.kind() == Value::Kind::Dictionary)
            for (unsigned state : {unsigned(ControlStateNormal), unsigned(ControlStateSelected)})
                queueButton_->setImage(images.dictionaryValue().get(std::to_string(state)).objectAs<Image>(), state);
        queueButton_->setTintColor(PVTTheme::itunesTintColor());
    }
    // The drawer's background shows as the 1-point divider left of the queue.
    if (queueContainerView_) {
        const Value style = theme->styleNamed("containerViewStyles");
        if (style.kind() == Value::Kind::Dictionary)
            queueContainerView_->setBackgroundColor(style.dictionaryValue().get("dividerColor").objectAs<Color>());
    }
}

bool PVMediaSourceViewController::isFullScreen() const { return library_ && library_->displayMode() == 1; }

bool PVMediaSourceViewController::isQueueShown() const {
    NavigationController* queue = queueNavController();
    return queue && queueContainerView_ && queue->isViewLoaded() &&
           queue->view()->superview() == queueContainerView_.get() && queueContainerView_->superview();
}

void PVMediaSourceViewController::updateFullScreenOptionButtons(bool animated) {
    if (!isViewLoaded() || !queueButton_) return;
    PVMediaTabBar* bar = tabs_->tabBar();
    if (!queueButtonShown(tabSituation(orientation()))) {
        hideQueue(false);
        return;
    }
    if (queueButton_->superview() != bar) {
        bar->addSubview(queueButton_);
        queueButton_->setAlpha(0);
    }
    queueButton_->setFrame(queueButtonFrame(bar->bounds(), queueButton_->bounds().size));
    queueButton_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleTopMargin |
                                      AutoresizingFlexibleBottomMargin);
    if (queueButton_->alpha() < 1) {
        Ref<Button> button = queueButton_;
        View::animate(animated ? kPVMediaQueueButtonFadeDuration : 0, [button] { button->setAlpha(1); });
    }
}

void PVMediaSourceViewController::showQueue(bool animated) {
    NavigationController* queue = queueNavController();
    if (!queue || !isViewLoaded() || isQueueShown()) return;
    ++drawerGeneration_;
    View* root = view();
    const Window* window = root->window();
    const double width = queueDrawerWidth(window ? window->bounds().size.width : root->bounds().size.width);
    if (!queueContainerView_) {
        queueContainerView_ = make<View>(Rect{0, 0, width, root->bounds().size.height});
        queueContainerView_->setAutoresizingMask(AutoresizingFlexibleLeftMargin | AutoresizingFlexibleHeight);
        queueContainerView_->setOpaque(false);
        applyTheme();
    }
    const Rect bounds = root->bounds();
    const PVMediaQueueDrawerFrames closed = queueDrawerFrames(bounds, width, false);
    const PVMediaQueueDrawerFrames open = queueDrawerFrames(bounds, width, true);
    queueContainerView_->setFrame(closed.drawer);
    Ref<NavigationController> keep(queue);
    // The Queue tab may have held it a moment ago (a rotation into landscape).
    if (queue->parentViewController() && queue->parentViewController() != this) {
        queue->willMoveToParentViewController(nullptr);
        queue->removeFromParentViewController();
    }
    const bool shown = isVisible() || root->window();
    if (shown) queue->beginAppearanceTransition(true, animated);
    addChildViewController(keep);
    queue->view()->setFrame(closed.queue);
    queue->view()->setAutoresizingMask(AutoresizingFlexibleHeight);
    queueContainerView_->addSubview(Ref<View>(queue->view()));
    queue->didMoveToParentViewController(this);
    root->addSubview(queueContainerView_);
    if (shown) queue->endAppearanceTransition();
    if (queueButton_) queueButton_->setSelected(true);
    Ref<View> tabs(tabs_->view()), drawer = queueContainerView_;
    View::animate(animated ? kPVMediaQueueDrawerOpenDuration : 0, 0, ViewAnimationCurveEaseIn, [tabs, drawer, open] {
        tabs->setFrame(open.tabs);
        drawer->setFrame(open.drawer);
        tabs->layoutIfNeeded();
    });
}

void PVMediaSourceViewController::detachQueueFromDrawer() {
    NavigationController* queue = queueNavController();
    if (!queue || queue->parentViewController() != this) return;
    Ref<NavigationController> keep(queue);
    const bool shown = isVisible() || (isViewLoaded() && view()->window());
    if (shown) queue->beginAppearanceTransition(false, false);
    queue->willMoveToParentViewController(nullptr);
    if (queue->isViewLoaded()) queue->view()->removeFromSuperview();
    queue->removeFromParentViewController();
    if (shown) queue->endAppearanceTransition();
}

void PVMediaSourceViewController::hideQueue(bool animated) {
    if (queueButton_) queueButton_->setSelected(false);
    if (!isViewLoaded()) return;
    const unsigned generation = ++drawerGeneration_;
    if (!animated || !isQueueShown()) {
        tabs_->view()->setFrame(view()->bounds());
        if (queueContainerView_) queueContainerView_->removeFromSuperview();
        if (queueButton_) queueButton_->removeFromSuperview();
        // Portrait lists the Queue tab again: it takes the queue from here.
        detachQueueFromDrawer();
        return;
    }
    Ref<View> tabs(tabs_->view()), drawer = queueContainerView_;
    Rect out = drawer->frame();
    out.origin.x += out.size.width;
    const Rect whole = view()->bounds();
    WeakRef<PVMediaSourceViewController> weak(this);
    // The tabs re-lay their bars as they widen, and views that leave them
    // mid-way never end their animations: only the drawer's own slide tells
    // when it is out.
    View::animate(kPVMediaQueueDrawerCloseDuration, [tabs, whole] {
        tabs->setFrame(whole);
        tabs->layoutIfNeeded();
    });
    View::animate(
        kPVMediaQueueDrawerCloseDuration, [drawer, out] { drawer->setFrame(out); },
        [weak, generation](bool) {
            Ref<PVMediaSourceViewController> self = weak.lock();
            if (self && self->drawerGeneration_ == generation) self->detachQueueFromDrawer();
        });
}

void PVMediaSourceViewController::toggleQueue() {
    if (isQueueShown()) {
        hideQueue(true);
        queueDrawOpen_ = false;
    } else {
        showQueue(true);
        queueDrawOpen_ = true;
    }
}

void PVMediaSourceViewController::viewDidLayoutSubviews() {
    if (!view()->window()) return;
    const std::int64_t now = orientation();
    updateTabBar(now);
    if (restoredSelectedIndex_) tabs_->setSelectedIndex(*std::exchange(restoredSelectedIndex_, std::nullopt));
    // A source's own option buttons (the Videos store's) are placed with or without a queue.
    updateFullScreenOptionButtons(false);
    if (!queueButton_) return;
    // Whether the drawer is on screen follows from the user's choice and the layout.
    if (queueDrawOpen_ && isFullScreen() && isLandscape(now) && queueButton_->superview() && !isQueueShown())
        showQueue(false);
}

PVMediaTabSituation PVMediaSourceViewController::tabSituation(std::int64_t orientation) {
    const TraitCollection& traits = traitCollection();
    PVMediaTabSituation situation{traits.userInterfaceIdiom, traits.horizontalSizeClass,
                                  isViewLoaded() ? view()->bounds().size.width : 320, orientation};
    if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad && library() && library()->displayMode() == 0)
        situation.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    return situation;
}

Dictionary PVMediaSourceViewController::selectedTabState(const char* key) const {
    Dictionary state;
    // One read back but not yet shown is still the user's.
    const std::size_t selected = restoredSelectedIndex_ ? *restoredSelectedIndex_ : tabController().selectedIndex();
    if (selected != PVMediaTabBarController::kNotFound) state.set(key, Value(std::int64_t(selected)));
    return state;
}

void PVMediaSourceViewController::restoreSelectedTab(const Dictionary& state, const char* key) {
    const Value selected = state.get(key);
    const bool integer = selected.kind() == Value::Kind::Int32 || selected.kind() == Value::Kind::Int64;
    // It counts places in the tabs the user saw; the tabs built while the
    // view loads are laid out for no window yet, so it waits for the layout.
    if (integer && selected.int64Value() >= 0) restoredSelectedIndex_ = std::size_t(selected.int64Value());
}

Ref<Image> PVMediaSourceViewController::tabImage(const std::string& name) {
    Ref<Image> image = Image::named("MediaLibrary.bundle/" + name);
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr;
}

Ref<NavigationController> PVMediaSourceViewController::makeTab(Ref<ViewController> screen, const char* title,
                                                               std::int64_t tag, const char* image,
                                                               const char* selectedImage, std::string barClassName) {
    auto stack = make<NavigationController>(std::move(screen), std::move(barClassName));
    TabBarItem& item = tabBarItemOf(*stack);
    item.setTitle(localizedString(title));
    item.setTag(tag);
    item.setImage(tabImage(image));
    item.setSelectedImage(tabImage(selectedImage));
    return stack;
}

void PVMediaSourceViewController::storeTabOrder(const char* key) const {
    Array order;
    for (const Ref<ViewController>& c : tabController().viewControllers())
        order.push_back(Value(tabBarItemOf(*c).tag()));
    UserDefaults::standard().setObject(Value(std::move(order)), key);
}

std::int64_t PVMediaSourceViewController::orientation() const {
    const Window* window = isViewLoaded() ? const_cast<PVMediaSourceViewController*>(this)->view()->window() : nullptr;
    return window ? window->interfaceOrientation() : 1;
}

void PVMediaSourceViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateTabBar(orientation());
    if (searchController_ && searchController_->displayMode() != (isFullScreen() ? 1 : 0))
        searchController_->setDisplayMode(isFullScreen() ? 1 : 0);
    if (searchWasShownInPopover_ && searchController_) {
        searchWasShownInPopover_ = false;
        Ref<PVMediaSearchDisplayViewController> display = searchController_;
        // The bar is back in the window only once the tab has appeared.
        RunLoop::main().dispatchAsync([display] { display->showSearchController(); });
    }
}

void PVMediaSourceViewController::viewWillDisappear(bool animated) {
    ViewController::viewWillDisappear(animated);
    initiateSaveState();
    if (!searchController_) return;
    searchWasShownInPopover_ = searchController_->isShownInPopover();
    searchController_->close();
}

void PVMediaSourceViewController::displayModeDidChange(std::int32_t mode) {
    if (!searchController_) return;
    if (isViewLoaded()) tabs_->removeSubstituteViewController(searchController_.get(), false);
    searchController_->setDisplayMode(mode);
}

void PVMediaSourceViewController::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) updateTabBar(orientation());
}

void PVMediaSourceViewController::willRotateToInterfaceOrientation(int orientation, double) {
    if (!isViewLoaded()) return;
    updateTabBar(orientation);
    if (!isFullScreen() || !queueButton_) return;
    if (isLandscape(orientation) && queueDrawOpen_)
        showQueue(false);
    else
        hideQueue(false);
}

void PVMediaSourceViewController::didRotateFromInterfaceOrientation(int) {
    if (isViewLoaded()) updateFullScreenOptionButtons(true);
}

ViewController* PVMediaSourceViewController::selectedScreen() const {
    ViewController* selected = tabs_->selectedViewController();
    if (auto* stack = dynamic_cast<NavigationController*>(selected)) return stack->topViewController();
    return selected;
}

void PVMediaSourceViewController::showSourceSwitcher() {
    ViewController* host = nullptr;
    if (tabs_->isMoreViewControllerVisible()) {
        host = &tabs_->moreViewController();
    } else if (auto* stack = dynamic_cast<NavigationController*>(tabs_->selectedViewController())) {
        if (!stack->viewControllers().empty()) host = stack->viewControllers().front().get();
    }
    if (!host) return;
    for (const Ref<View>& view : host->navigationItem().leftItemViews()) {
        if (view->tag() != kPVMediaSourceButtonTag) continue;
        Ref<Control> button(dynamic_cast<Control*>(view.get()));
        if (!button) continue;
        RunLoop::main().dispatchAsync([button] { button->sendActionsForControlEvents(ControlEventTouchUpInside); });
        return;
    }
}

}  // namespace mixlo
