// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PViTunesSourceViewController.h"

#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesSourceViewController, ViewController) { builder.mainThreadOnly(); }

namespace {
Ref<Image> tabImage(const std::string& name) {
    Ref<Image> image = Image::named("MediaLibrary.bundle/" + name);
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr;
}
}  // namespace

PViTunesSourceViewController::PViTunesSourceViewController()
    : songs_(make<PVMediaSongsViewController>()),
      queue_(make<PVMediaQueueViewController>()),
      playlists_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Playlists)),
      artists_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Artists)),
      albums_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Albums)),
      genres_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Genres)),
      tabs_(make<PVMediaTabBarController>()) {
    tabs_->setDelegate(this);
    struct Tab {
        std::int64_t tag;
        Ref<ViewController> screen;
        const char* title;
        const char* image;
        const char* selectedImage;
    };
    const Tab tabs[] = {
        {PVMediaTabTagPlaylists, playlists_, "Playlists", "playlists", "playlists-active"},
        {PVMediaTabTagArtists, artists_, "Artists", "artists", "artists-active"},
        {PVMediaTabTagSongs, songs_, "Songs", "songs", "songs-active"},
        {PVMediaTabTagQueue, queue_, "Queue", "queue", "queue"},
        {PVMediaTabTagAlbums, albums_, "Albums", "albums", "albums-active"},
        {PVMediaTabTagGenres, genres_, "Genres", "genres", "genres-active"},
    };
    for (const Tab& tab : tabs) {
        auto stack = make<NavigationController>(tab.screen);
        TabBarItem& item = tabBarItemOf(*stack);
        item.setTitle(localizedString(tab.title));
        item.setTag(tab.tag);
        item.setImage(tabImage(tab.image));
        item.setSelectedImage(tabImage(tab.selectedImage));
        sections_.push_back({tab.tag, stack});
    }
    TabBarItem& more = tabs_->moreItem();
    more.setTag(PVMediaTabTagMore);
    more.setImage(tabImage("more"));
    more.setSelectedImage(tabImage("more"));
}

void PViTunesSourceViewController::setLibrary(PVMediaLibraryController* library) {
    library_ = library;
    songs_->setLibrary(library);
    queue_->setLibrary(library);
    for (PVMediaCollectionsViewController* screen : {playlists_.get(), artists_.get(), albums_.get(), genres_.get()})
        screen->setLibrary(library);
    tabs_->moreViewController().setLibrary(library);
}

void PViTunesSourceViewController::loadView() {
    auto root = make<View>(Rect{0, 0, 320, 568});
    root->setTintColor(PVTTheme::itunesTintColor());
    setView(root);
    addChildViewController(tabs_);
    tabs_->view()->setFrame(root->bounds());
    tabs_->view()->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    root->addSubview(Ref<View>(tabs_->view()));
    tabs_->didMoveToParentViewController(this);
    updateTabBar(orientation());
}

std::int64_t PViTunesSourceViewController::orientation() const {
    const Window* window = isViewLoaded() ? const_cast<PViTunesSourceViewController*>(this)->view()->window() : nullptr;
    return window ? window->interfaceOrientation() : 1;
}

void PViTunesSourceViewController::viewWillAppear(bool animated) {
    ViewController::viewWillAppear(animated);
    updateTabBar(orientation());
}

void PViTunesSourceViewController::traitCollectionDidChange(const TraitCollection&) {
    if (isViewLoaded()) updateTabBar(orientation());
}

void PViTunesSourceViewController::willRotateToInterfaceOrientation(int orientation, double) {
    if (isViewLoaded()) updateTabBar(orientation);
}

void PViTunesSourceViewController::updateTabBar(std::int64_t orientation) {
    const TraitCollection& traits = traitCollection();
    PVMediaTabSituation situation{traits.userInterfaceIdiom, traits.horizontalSizeClass,
                                  isViewLoaded() ? view()->bounds().size.width : 320, orientation};
    // The popover of a tablet library is a compact place, whatever the window's traits.
    if (traits.userInterfaceIdiom == UserInterfaceIdiom::Pad && library_ && library_->displayMode() == 0)
        situation.horizontalSizeClass = UserInterfaceSizeClass::Compact;
    const PVMediaTabList list =
        deviceLibraryTabList(situation, UserDefaults::standard().objectForKey(kPVMediaLibraryTabBarItemOrder));
    std::vector<Ref<ViewController>> controllers;
    for (std::int64_t tag : list.tags)
        for (const Section& section : sections_)
            if (section.tag == tag) controllers.push_back(section.stack);
    const bool selectedNothing = tabs_->selectedViewController() == nullptr && !tabs_->isMoreViewControllerVisible();
    if (controllers != tabs_->viewControllers() || tabs_->maxNumberOfTabs() != std::int64_t(list.maxNumberOfTabs)) {
        tabs_->setMaxNumberOfTabs(std::int64_t(list.maxNumberOfTabs));
        tabs_->setViewControllers(controllers);
    }
    if (selectedNothing)
        for (const Section& section : sections_)
            if (section.tag == PVMediaTabTagSongs) tabs_->setSelectedViewController(section.stack.get());
}

void PViTunesSourceViewController::tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController& controller) {
    Array order;
    for (const Ref<ViewController>& c : controller.viewControllers()) order.push_back(Value(tabBarItemOf(*c).tag()));
    UserDefaults::standard().setObject(Value(std::move(order)), kPVMediaLibraryTabBarItemOrder);
}

ViewController* PViTunesSourceViewController::selectedScreen() const {
    ViewController* selected = tabs_->selectedViewController();
    if (auto* stack = dynamic_cast<NavigationController*>(selected)) return stack->topViewController();
    return selected;
}

}  // namespace mixlo
