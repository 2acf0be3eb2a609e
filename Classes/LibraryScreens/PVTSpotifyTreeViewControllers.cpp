// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifyTreeViewControllers.h"

#include "Classes/LibraryScreens/PVMediaSectionSearch.h"
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"
#include "Classes/LibraryScreens/SpotifyNavigationItems.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyBrowseGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifyGroupsViewController, PVTMediaGroupsViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTSpotifyPlaylistsViewController, PVTSpotifyGroupsViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTSpotifyBrowseViewController, PVTSpotifyGroupsViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kPlaylistsStateKey = "spotifyPlaylists";
constexpr const char* kPlaylistStateKey = "spotifyPlaylistsPlaylist";
constexpr const char* kBrowseStateKey = "spotifyBrowse";
constexpr const char* kBrowsePlaylistStateKey = "spotifyBrowsePlaylist";

// View state lives for one run: a restart begins afresh.
void forgetOncePerLaunch(bool& done, std::initializer_list<const char*> keys) {
    if (done) return;
    done = true;
    for (const char* key : keys) UserDefaults::standard().removeObject(key);
}
}  // namespace

PVTSpotifyGroupsViewController::PVTSpotifyGroupsViewController(PVSpotifyTab tab, std::string groupStateKey)
    : tab_(tab), groupStateKey_(std::move(groupStateKey)) {
    setThemePrefix("spotify");
}

Ref<PVTMediaGroupViewController> PVTSpotifyGroupsViewController::makeMediaGroupViewController() {
    return make<PVTSpotifyMediaGroupViewController>();
}

void PVTSpotifyGroupsViewController::configure(PVTMediaGroupViewController& screen) const {
    PVTMediaGroupsViewController::configure(screen);
    screen.setStatePersistenceKey(groupStateKey_);
    // Everything these trees show is a playlist of some kind.
    screen.setGroupingType(PVTSpotifyMediaGroupViewController::groupingTypeForGroup(nullptr));
}

void PVTSpotifyGroupsViewController::willDisplayCell(TableViewCell& cell, Object* item) {
    PVTMediaGroupsViewController::willDisplayCell(cell, item);
    auto* group = dynamic_cast<QUCMediaGroup*>(item);
    if (!group) return;
    PVTSpotifyMediaGroupViewController::setRowIcon(
        cell, *group,
        tab_ == PVSpotifyTab::Playlists ? PVSpotifyRowPlace::PlaylistsTree : PVSpotifyRowPlace::BrowseTree);
}

void PVTSpotifyGroupsViewController::loadView() {
    PVTMediaGroupsViewController::loadView();
    searchBar_ = make<SearchBar>(Rect{0, 0, 240, SearchBar::kHeight});
    searchBar_->setPlaceholder(localizedString("Search"));
}

void PVTSpotifyGroupsViewController::viewWillAppear(bool animated) {
    PVTMediaGroupsViewController::viewWillAppear(animated);
    updateNavigationButtons();
}

void PVTSpotifyGroupsViewController::viewDidAppear(bool animated) {
    PVTMediaGroupsViewController::viewDidAppear(animated);
    if (searchBar_) handOverSearchBar(*this, *searchBar_);
}

void PVTSpotifyGroupsViewController::traitCollectionDidChange(const TraitCollection& previous) {
    PVTMediaGroupsViewController::traitCollectionDidChange(previous);
    updateNavigationButtons();
}

void PVTSpotifyGroupsViewController::updateNavigationButtons() {
    if (!isViewLoaded()) return;
    WeakRef<PVTSpotifyGroupsViewController> weak(this);
    SpotifyNavigationContext context{*this,
                                     library(),
                                     *searchBar_,
                                     mediaGroupViewController().contentLayout(),
                                     [weak] {
                                         if (Ref<PVTSpotifyGroupsViewController> self = weak.lock())
                                             showSpotifySearch(*self, *self->searchBar_);
                                     },
                                     [weak](std::int64_t tag) {
                                         if (Ref<PVTSpotifyGroupsViewController> self = weak.lock()) {
                                             self->toggleContentLayout(tag);
                                             self->updateNavigationButtons();
                                         }
                                     }};
    Ref<Button> source;
    const PVMediaNavigationSituation situation = spotifyNavigationSituation(context, source);
    applySpotifyNavigationButtons(context, spotifyTabNavigationButtons(situation, tab_), source);
}

PVTSpotifyPlaylistsViewController::PVTSpotifyPlaylistsViewController()
    : PVTSpotifyGroupsViewController(PVSpotifyTab::Playlists, kPlaylistStateKey) {
    static bool forgotten = false;
    forgetOncePerLaunch(forgotten, {kPlaylistsStateKey, kPlaylistStateKey});
}

void PVTSpotifyPlaylistsViewController::loadView() {
    setStatePersistenceKey(kPlaylistsStateKey);
    setDoRestoreStateAfterInitialisation(true);
    QUCSpotifySource* source = PVTSpotifyMediaGroupViewController::spotifySource();
    if (source) setRootMediaGroup(source->playlistsGroup());
    PVTSpotifyGroupsViewController::loadView();
    navigationItem().setTitle(localizedString("Playlists"));
    if (!source || !source->sessionManager()) return;
    // A signed-out user's playlists must not stay on screen, and a new user's must come in.
    sessionObservation_ =
        source->sessionManager()->observe("sessionValid", ObservingNew, [this](const Change&) { reloadRoot(); });
}

void PVTSpotifyPlaylistsViewController::reloadRoot() {
    if (dynamic_cast<QUCReloadableMediaGroupPresentation*>(rootMediaGroupPresentation())) {
        reload();
        return;
    }
    if (auto* group = dynamic_cast<QUCSpotifyMediaGroup*>(rootMediaGroup())) group->loadChildGroups();
}

PVTSpotifyBrowseViewController::PVTSpotifyBrowseViewController()
    : PVTSpotifyGroupsViewController(PVSpotifyTab::Browse, kBrowsePlaylistStateKey) {
    static bool forgotten = false;
    forgetOncePerLaunch(forgotten, {kBrowseStateKey, kBrowsePlaylistStateKey});
}

void PVTSpotifyBrowseViewController::loadView() {
    setStatePersistenceKey(kBrowseStateKey);
    setDoRestoreStateAfterInitialisation(true);
    if (QUCSpotifySource* source = PVTSpotifyMediaGroupViewController::spotifySource())
        setRootMediaGroup(source->browseGroup());
    PVTSpotifyGroupsViewController::loadView();
    navigationItem().setTitle(localizedString("Browse"));
}

void PVTSpotifyBrowseViewController::showLoadingView(bool loading) {
    treeView().setHidden(loading);
    contentContainerView().setHidden(loading);
}

Ref<PVTMediaGroupViewController> PVTSpotifyBrowseViewController::viewControllerForMediaGroup(Ref<QUCMediaGroup> group) {
    if (!group) return nullptr;
    // A category lists its playlists (always as a list); a playlist shows its tracks.
    if (!dynamic_cast<QUCSpotifyStaticBrowseCategoryGroup*>(group.get()))
        return PVTSpotifyGroupsViewController::viewControllerForMediaGroup(std::move(group));
    auto folder = make<PVTSpotiyBrowseFolderViewController>();
    PVTMediaGroupsViewController::configure(*folder);
    folder->setStatePersistenceKey({});
    folder->setSpotifyMediaGroup(std::move(group));
    return folder;
}

}  // namespace mixlo
