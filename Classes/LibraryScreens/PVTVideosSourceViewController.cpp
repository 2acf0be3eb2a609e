// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"

#include "Classes/LibraryScreens/PViTunesViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaVideosTabs.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTVideosSourceViewController, PVMediaSourceViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPVVideosSourceSelectedSection = "PVVideosSourceSelectedSection";
constexpr const char* kStoreClassName = "PViTunesStoreViewController";
}  // namespace

PVTVideosSourceViewController::PVTVideosSourceViewController()
    : featured_(make<PVTVideosFeaturedVideosViewController>()),
      itunes_(make<PVTVideosiTunesVideosViewController>()),
      photos_(make<PVTVideosPhotosVideosViewController>()),
      queue_(make<PVMediaQueueViewController>()) {
    featuredNav_ = makeTab(featured_, "Featured", PVVideosTabTagFeatured, "featured", "featured-active");
    itunesNav_ = makeTab(itunes_, "iTunes", PVVideosTabTagiTunes, "music-videos", "music-videos-active");
    photosNav_ = makeTab(photos_, "My Videos", PVVideosTabTagMyVideos, "videos", "videos-active");
    queueNav_ = makeTab(queue_, "Queue", PVVideosTabTagQueue, "queue", "queue");
    // The store belongs to another part of the program: a tab only when its screen is built.
    if (ClassRegistry::shared().classNamed(kStoreClassName)) {
        Ref<Object> made = ClassRegistry::shared().create(kStoreClassName);
        store_ = Ref<ViewController>(dynamic_cast<ViewController*>(made.get()));
        if (store_) storeNav_ = makeTab(store_, "Store", PVVideosTabTagStore, "store", "store-active");
    }
    tabController().moreItem().setTag(PVVideosTabTagMore);
}

void PVTVideosSourceViewController::setLibrary(PVMediaLibraryController* library) {
    PVMediaSourceViewController::setLibrary(library);
    for (PVTVideosMediaGroupViewController* screen : {static_cast<PVTVideosMediaGroupViewController*>(featured_.get()),
                                                      static_cast<PVTVideosMediaGroupViewController*>(itunes_.get()),
                                                      static_cast<PVTVideosMediaGroupViewController*>(photos_.get())})
        screen->setLibrary(library);
    queue_->setLibrary(library);
    if (auto* store = dynamic_cast<PViTunesViewController*>(store_.get())) store->setLibrary(library);
    tabController().moreViewController().setLibrary(library);
}

void PVTVideosSourceViewController::loadView() {
    PVMediaSourceViewController::loadView();
    view()->setTintColor(PVTTheme::videosTintColor());
}

Button& PVTVideosSourceViewController::itunesStoreButton() {
    if (!storeButton_) {
        storeButton_ = make<Button>(Rect{0, 0, 44, 44});
        storeButton_->setImage(tabImage("store"), 0);
        WeakRef<PVTVideosSourceViewController> weak(this);
        storeButton_->addTarget(
            nullptr,
            [weak](Control&) {
                if (auto self = weak.lock()) self->showiTunesStore();
            },
            ControlEventTouchUpInside);
    }
    return *storeButton_;
}

void PVTVideosSourceViewController::updateFullScreenOptionButtons(bool animated) {
    PVMediaSourceViewController::updateFullScreenOptionButtons(animated);
    if (!isViewLoaded() || !storeNav_) return;
    const PVMediaTabSituation situation = tabSituation(orientation());
    const bool wide = situation.horizontalSizeClass == UserInterfaceSizeClass::Regular &&
                      (situation.orientation == 3 || situation.orientation == 4);
    Button& button = itunesStoreButton();
    if (!wide) {
        button.removeFromSuperview();
        return;
    }
    PVMediaTabBar* bar = tabController().tabBar();
    if (button.superview() != bar) bar->addSubview(Ref<View>(&button));
    const Rect bounds = bar->bounds();
    const Size size = button.bounds().size;
    button.setFrame({10, bounds.minY() + (bounds.size.height - size.height) / 2, size.width, size.height});
    button.setAutoresizingMask(AutoresizingFlexibleRightMargin | AutoresizingFlexibleTopMargin |
                               AutoresizingFlexibleBottomMargin);
}

void PVTVideosSourceViewController::showiTunesStore() {
    if (storePopover_ || !store_ || !storeNav_) return;
    // The store's home moves into the popover for as long as it shows.
    storeNav_->setViewControllers({});
    auto navigation = make<NavigationController>(store_);
    navigation->view()->setTintColor(view()->tintColor());
    storePopover_ = make<PopoverController>(navigation);
    storePopover_->setBackgroundColor(Color::white(1));
    WeakRef<PVTVideosSourceViewController> weak(this);
    storePopover_->setDidDismissHandler([weak] {
        Ref<PVTVideosSourceViewController> self = weak.lock();
        if (!self) return;
        Ref<PopoverController> closed = std::move(self->storePopover_);
        if (auto* content = dynamic_cast<NavigationController*>(closed->contentViewController()))
            content->setViewControllers({});
        self->storeNav_->setViewControllers({self->store_});
    });
    Button& button = itunesStoreButton();
    storePopover_->presentFromRect(button.bounds(), &button, PopoverArrowAny, true);
}

Dictionary PVTVideosSourceViewController::saveState() const { return selectedTabState(kPVVideosSourceSelectedSection); }

void PVTVideosSourceViewController::restoreState(const Dictionary& state) {
    restoreSelectedTab(state, kPVVideosSourceSelectedSection);
}

void PVTVideosSourceViewController::updateTabBar(std::int64_t orientation) {
    const PVMediaTabList list = videosTabList(tabSituation(orientation),
                                              UserDefaults::standard().objectForKey(kPVVideosTabBarItemOrder),
                                              storeNav_ != nullptr);
    std::vector<Ref<ViewController>> controllers;
    for (std::int64_t tag : list.tags) {
        switch (tag) {
        case PVVideosTabTagFeatured:
            controllers.push_back(featuredNav_);
            break;
        case PVVideosTabTagiTunes:
            controllers.push_back(itunesNav_);
            break;
        case PVVideosTabTagMyVideos:
            controllers.push_back(photosNav_);
            break;
        case PVVideosTabTagQueue:
            controllers.push_back(queueNav_);
            break;
        case PVVideosTabTagStore:
            controllers.push_back(storeNav_);
            break;
        default:
            break;
        }
    }
    PVMediaTabBarController& tabs = tabController();
    if (controllers == tabs.viewControllers() && tabs.maxNumberOfTabs() == std::int64_t(list.maxNumberOfTabs)) return;
    tabs.setMaxNumberOfTabs(std::int64_t(list.maxNumberOfTabs));
    tabs.setViewControllers(controllers);
}

void PVTVideosSourceViewController::tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) {
    storeTabOrder(kPVVideosTabBarItemOrder);
}

}  // namespace mixlo
