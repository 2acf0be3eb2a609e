// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTSpotifyMediaGroupViewController.h"

#include <set>

#include "Classes/LibraryScreens/PVMediaSectionSearch.h"
#include "Classes/LibraryScreens/SpotifyNavigationItems.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyPlaylistsGroup.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyTypeIdentifiers.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyUserTracksGroup.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifyMediaGroupViewController, PVTMediaGroupViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTSpotifyChartsViewController, PVTSpotifyMediaGroupViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTSpotiyBrowseFolderViewController, PVTSpotifyMediaGroupViewController) {
    builder.mainThreadOnly();
}

namespace {
constexpr const char* kChartsStateKey = "spotifyCharts";
}  // namespace

void PVTSpotifyMediaGroupViewController::forgetOncePerLaunch(const char* tag, std::initializer_list<const char*> keys) {
    // Sort order and view state live for one run: a restart begins afresh.
    static std::set<std::string> done;
    if (!done.insert(tag).second) return;
    for (const char* key : keys) UserDefaults::standard().removeObject(key);
}

PVTSpotifyMediaGroupViewController::PVTSpotifyMediaGroupViewController() {
    forgetOncePerLaunch("group", {"spotifyMediaGroupSortOption", "spotifyMediaGroupSortAscending"});
    setThemePrefix("spotify");
    setNoContentStyleName("PlaceholderViewNoSongsStyles");
    setBulkQueueActionsAllowed(true);
    setSortingPersistenceKey(kSortingPersistenceKey);
}

PVTSpotifyMediaGroupViewController::PVTSpotifyMediaGroupViewController(Ref<QUCMediaGroup> group)
    : PVTSpotifyMediaGroupViewController() {
    setSpotifyMediaGroup(std::move(group));
}

PVTSpotifyMediaGroupViewController::~PVTSpotifyMediaGroupViewController() = default;

QUCSpotifySource* PVTSpotifyMediaGroupViewController::spotifySource() {
    Ref<QUCMediaLibrary> shared = QUCMediaLibrary::sharedLibrary();
    if (!shared) return nullptr;
    return dynamic_cast<QUCSpotifySource*>(
        shared->mediaSources().get(QUCSpotifySourceIdentifier).objectAs<Object>().get());
}

std::int32_t PVTSpotifyMediaGroupViewController::groupingTypeForGroup(const QUCMediaGroup* group) {
    const std::string type = group ? group->typeIdentifier() : std::string();
    if (type == QUCSpotifyAlbumTypeIdentifier) return PVMediaGroupingTypeAlbums;
    if (type == QUCSpotifyArtistTypeIdentifier) return PVMediaGroupingTypeArtists;
    if (type == QUCSpotifyMatchTypeIdentifier) return PVMediaGroupingTypeMatch;
    return PVMediaGroupingTypePlaylists;
}

PVSpotifyRowKind PVTSpotifyMediaGroupViewController::rowKindForGroup(const QUCMediaGroup& group) {
    QUCSpotifySource* source = spotifySource();
    if (source && source->userTracksGroup().get() == &group) return PVSpotifyRowKind::SavedSongs;
    const std::string type = group.typeIdentifier();
    if (type == QUCSpotifyArtistTypeIdentifier) return PVSpotifyRowKind::Artist;
    if (type == QUCSpotifyPlaylistTypeIdentifier) return PVSpotifyRowKind::Playlist;
    if (type == QUCSpotifyStarredPlaylistTypeIdentifier) return PVSpotifyRowKind::StarredPlaylist;
    if (type == QUCSpotifyBrowseStaticCategoryTypeIdentifier) return PVSpotifyRowKind::BrowseCategory;
    return PVSpotifyRowKind::Other;
}

void PVTSpotifyMediaGroupViewController::setRowIcon(TableViewCell& cell, const QUCMediaGroup& group,
                                                    PVSpotifyRowPlace place) {
    const std::optional<PVSpotifyRowIcon> icon = spotifyRowIcon(place, rowKindForGroup(group), group.identifier());
    if (!icon) return;
    cell.imageView().setImage(Image::named(icon->image));
    cell.imageView().setHighlightedImage(Image::named(icon->highlightedImage));
    cell.setNeedsLayout();
}

void PVTSpotifyMediaGroupViewController::willDisplayCell(TableView& table, TableViewCell& cell, IndexPath path) {
    PVTMediaGroupViewController::willDisplayCell(table, cell, path);
    if (Ref<QUCMediaGroup> group = content().objectAt(path).objectAs<QUCMediaGroup>())
        setRowIcon(cell, *group, rowPlace());
}

void PVTSpotifyMediaGroupViewController::setSpotifyMediaGroup(Ref<QUCMediaGroup> group) {
    setGroupingType(groupingTypeForGroup(group.get()));
    setMediaGroup(std::move(group));
}

void PVTSpotifyMediaGroupViewController::loadView() {
    PVTMediaGroupViewController::loadView();
    searchBar_ = make<SearchBar>(Rect{0, 0, 240, SearchBar::kHeight});
    searchBar_->setPlaceholder(localizedString("Search"));
    QUCSpotifySource* source = spotifySource();
    if (!source || !source->sessionManager()) return;
    sessionObservation_ = source->sessionManager()->observe("sessionValid", ObservingNew,
                                                            [this](const Change&) { sessionValidDidChange(); });
}

void PVTSpotifyMediaGroupViewController::viewDidAppear(bool animated) {
    PVTMediaGroupViewController::viewDidAppear(animated);
    handOverSearchBar(*this, *searchBar_);
}

void PVTSpotifyMediaGroupViewController::sessionValidDidChange() {
    // A signed-out user's lists must not stay on screen, and a new user's must come in.
    reload();
}

void PVTSpotifyMediaGroupViewController::reload() {
    if (dynamic_cast<QUCReloadableMediaGroupPresentation*>(mediaGroupPresentation())) {
        PVTMediaGroupViewController::reload();
        return;
    }
    auto* group = dynamic_cast<QUCSpotifyMediaGroup*>(mediaGroup());
    if (!group) return;
    // The kind of content the group was filled with is the one it loads again.
    if (group->QUCMediaGroup::childGroups()) group->loadChildGroups();
    if (group->QUCMediaGroup::mediaObjects() || !group->QUCMediaGroup::childGroups()) group->loadMediaObjects();
}

void PVTSpotifyMediaGroupViewController::search() {
    if (isViewLoaded()) showSpotifySearch(*this, *searchBar_);
}

void PVTSpotifyMediaGroupViewController::updateNavigationButtons() {
    if (!isViewLoaded()) return;
    WeakRef<PVTSpotifyMediaGroupViewController> weak(this);
    SpotifyNavigationContext context{*this,
                                     library(),
                                     *searchBar_,
                                     contentLayout(),
                                     [weak] {
                                         if (Ref<PVTSpotifyMediaGroupViewController> self = weak.lock()) self->search();
                                     },
                                     nullptr};
    Ref<Button> source;
    const PVMediaNavigationSituation situation = spotifyNavigationSituation(context, source);
    if (!displayStandardItems_) return;
    applySpotifyNavigationButtons(context, spotifyGroupNavigationButtons(situation, true), nullptr);
}

Ref<PVTSpotifyMediaGroupViewController> PVTSpotifyMediaGroupViewController::makeDrillDown(const QUCMediaGroup&) {
    return make<PVTSpotifyMediaGroupViewController>();
}

Ref<PVTMediaGroupViewController> PVTSpotifyMediaGroupViewController::viewControllerForMediaGroup(
    Ref<QUCMediaGroup> group) {
    Ref<PVTSpotifyMediaGroupViewController> screen = makeDrillDown(*group);
    screen->setLibrary(library());
    screen->setSortingPersistenceKey(sortingPersistenceKey());
    screen->setDisplayStandardNavigationBarItems(displayStandardItems_);
    screen->setSpotifyMediaGroup(std::move(group));
    return screen;
}

// The tabs' bars.
namespace {
void applyTabButtons(PVTSpotifyMediaGroupViewController& screen, PVSpotifyTab tab) {
    if (!screen.isViewLoaded()) return;
    WeakRef<PVTSpotifyMediaGroupViewController> weak(&screen);
    SpotifyNavigationContext context{screen,
                                     screen.library(),
                                     screen.searchBar(),
                                     screen.contentLayout(),
                                     [weak] {
                                         if (Ref<PVTSpotifyMediaGroupViewController> self = weak.lock()) self->search();
                                     },
                                     [weak](std::int64_t tag) {
                                         if (Ref<PVTSpotifyMediaGroupViewController> self = weak.lock())
                                             self->toggleContentLayout(tag);
                                     }};
    Ref<Button> source;
    const PVMediaNavigationSituation situation = spotifyNavigationSituation(context, source);
    applySpotifyNavigationButtons(context, spotifyTabNavigationButtons(situation, tab), source);
}
}  // namespace

PVTSpotifyChartsViewController::PVTSpotifyChartsViewController() { forgetOncePerLaunch("charts", {kChartsStateKey}); }

void PVTSpotifyChartsViewController::loadView() {
    setStatePersistenceKey(kChartsStateKey);
    setDoRestoreStateAfterInitialisation(true);
    setDisplayMediaObjectPosition(true);
    if (QUCSpotifySource* source = spotifySource()) setSpotifyMediaGroup(source->chartsGroup());
    PVTSpotifyMediaGroupViewController::loadView();
    navigationItem().setTitle(localizedString("Charts"));
}

void PVTSpotifyChartsViewController::updateNavigationButtons() { applyTabButtons(*this, PVSpotifyTab::Charts); }

}  // namespace mixlo
