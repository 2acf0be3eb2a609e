// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PViTunesSourceViewController.h"

#include "Classes/LibraryScreens/PVMediaSearchViewController.h"
#include "Classes/Themes/PVTTheme.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaTabLayout.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesSourceViewController, PVMediaSourceViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPViTunesSourceSelectedSection = "PViTunesSourceSelectedSection";
}  // namespace

PViTunesSourceViewController::PViTunesSourceViewController()
    : songs_(make<PVMediaSongsViewController>()),
      queue_(make<PVMediaQueueViewController>()),
      playlists_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Playlists)),
      artists_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Artists)),
      albums_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Albums)),
      genres_(make<PVMediaCollectionsViewController>(PVMediaCollectionsKind::Genres)),
      documents_(make<PVDocumentsViewController>()) {
    struct Tab {
        std::int64_t tag;
        Ref<ViewController> screen;
        const char* title;
        const char* image;
        const char* selectedImage;
    };
    sourceItem().setThemePrefix("itunes");
    const Tab tabs[] = {
        {PVMediaTabTagPlaylists, playlists_, "Playlists", "playlists", "playlists-active"},
        {PVMediaTabTagArtists, artists_, "Artists", "artists", "artists-active"},
        {PVMediaTabTagSongs, songs_, "Songs", "songs", "songs-active"},
        {PVMediaTabTagQueue, queue_, "Queue", "queue", "queue"},
        {PVMediaTabTagAlbums, albums_, "Albums", "albums", "albums-active"},
        {PVMediaTabTagGenres, genres_, "Genres", "genres", "genres-active"},
        {PVMediaTabTagMyFiles, documents_, "My Files", "files", "files-active"},
    };
    for (const Tab& tab : tabs)
        sections_.push_back({tab.tag, makeTab(tab.screen, tab.title, tab.tag, tab.image, tab.selectedImage)});
    auto results = make<PVMediaSearchViewController>();
    auto display = make<PVMediaSearchDisplayViewController>();
    display->setDelegate(results.get());
    display->setSearchViewController(results);
    results->setSourceViewController(this);
    search_ = results;
    setSearchController(display);
    TabBarItem& more = tabController().moreItem();
    more.setTag(PVMediaTabTagMore);
    more.setImage(tabImage("more"));
    more.setSelectedImage(tabImage("more"));
    PVMediaTabBarMoreViewController& list = tabController().moreViewController();
    list.setTableCellViewThemeStyleName(sourceItem().styleName("TableCellViewStyles"));
    list.setTableCellDetailsViewThemeStyleName(sourceItem().styleName("TableCellDetailsViewStyles"));
}

void PViTunesSourceViewController::setLibrary(PVMediaLibraryController* library) {
    PVMediaSourceViewController::setLibrary(library);
    songs_->setLibrary(library);
    queue_->setLibrary(library);
    documents_->setLibrary(library);
    for (PVMediaCollectionsViewController* screen : {playlists_.get(), artists_.get(), albums_.get(), genres_.get()})
        screen->setLibrary(library);
    tabController().moreViewController().setLibrary(library);
    search_->setLibrary(library);
}

NavigationController* PViTunesSourceViewController::queueNavController() const {
    for (const Section& section : sections_)
        if (section.tag == PVMediaTabTagQueue) return section.stack.get();
    return nullptr;
}

void PViTunesSourceViewController::loadView() {
    PVMediaSourceViewController::loadView();
    view()->setTintColor(PVTTheme::itunesTintColor());
}

Dictionary PViTunesSourceViewController::saveState() const { return selectedTabState(kPViTunesSourceSelectedSection); }

void PViTunesSourceViewController::restoreState(const Dictionary& state) {
    restoreSelectedTab(state, kPViTunesSourceSelectedSection);
}

void PViTunesSourceViewController::updateTabBar(std::int64_t orientation) {
    const PVMediaTabList list = deviceLibraryTabList(
        tabSituation(orientation), UserDefaults::standard().objectForKey(kPVMediaLibraryTabBarItemOrder));
    std::vector<Ref<ViewController>> controllers;
    for (std::int64_t tag : list.tags)
        for (const Section& section : sections_)
            if (section.tag == tag) controllers.push_back(section.stack);
    PVMediaTabBarController& tabs = tabController();
    const bool selectedNothing = tabs.selectedViewController() == nullptr && !tabs.isMoreViewControllerVisible();
    if (controllers != tabs.viewControllers() || tabs.maxNumberOfTabs() != std::int64_t(list.maxNumberOfTabs)) {
        tabs.setMaxNumberOfTabs(std::int64_t(list.maxNumberOfTabs));
        tabs.setViewControllers(controllers);
    }
    if (selectedNothing)
        for (const Section& section : sections_)
            if (section.tag == PVMediaTabTagSongs) tabs.setSelectedViewController(section.stack.get());
}

void PViTunesSourceViewController::tabBarControllerDidReOrderTabBarItems(PVMediaTabBarController&) {
    storeTabOrder(kPVMediaLibraryTabBarItemOrder);
}

}  // namespace mixlo
