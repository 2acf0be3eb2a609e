// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVTVideosMediaGroupViewController.h"

#include "Classes/LibraryScreens/PVMediaBarButtons.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaNavigationButtons.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaLibrary.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "External/MediaLibrary/MediaLibrary/Photos/QUTPhotosAssetCollectionGroup.h"
#include "External/MediaLibrary/MediaLibrary/Videos/VideosKeys.h"
#include "platform/media/VideoLibrary.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTVideosMediaGroupViewController, PVTMediaGroupViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTVideosFeaturedVideosViewController, PVTVideosMediaGroupViewController) {
    builder.mainThreadOnly();
}
MIXLO_DEFINE_CLASS(PVTVideosiTunesVideosViewController, PVTVideosMediaGroupViewController) { builder.mainThreadOnly(); }
MIXLO_DEFINE_CLASS(PVTVideosPhotosVideosViewController, PVTVideosMediaGroupViewController) { builder.mainThreadOnly(); }

PVTVideosMediaGroupViewController::PVTVideosMediaGroupViewController(std::string groupIdentifier, Size itemSize)
    : groupIdentifier_(std::move(groupIdentifier)), itemSize_(itemSize) {
    setThemePrefix("videos");
    setNoContentStyleName("PlaceholderViewNoVideosStyles");
    setAnalyseSongsEnabled(true);
    setBulkQueueActionsAllowed(true);
}

PVTVideosFeaturedVideosViewController::PVTVideosFeaturedVideosViewController()
    : PVTVideosMediaGroupViewController(kQUTFeaturedVideosGroupKey, {321, 244}) {}

PVTVideosiTunesVideosViewController::PVTVideosiTunesVideosViewController()
    : PVTVideosMediaGroupViewController(kQUTiTunesVideosGroupKey, {321, 244}) {}

PVTVideosPhotosVideosViewController::PVTVideosPhotosVideosViewController()
    : PVTVideosMediaGroupViewController(kQUTPhotosVideosGroupKey, {321, 187}) {}

void PVTVideosMediaGroupViewController::loadView() {
    if (!mediaGroup() && !groupIdentifier_.empty())
        if (Ref<QUCMediaLibrary> shared = QUCMediaLibrary::sharedLibrary())
            if (Ref<QUCMediaSource> source =
                    shared->mediaSources().get(kQUTVideosSourceIdentifier).objectAs<QUCMediaSource>())
                setMediaGroup(source->groups().get(groupIdentifier_).objectAs<QUCMediaGroup>());
    PVTMediaGroupViewController::loadView();
    collectionView().registerCell(
        PVTMediaObjectCollectionViewCell::kReuseIdentifier,
        [weak = WeakRef<PVTVideosMediaGroupViewController>(this)]() -> Ref<CollectionViewCell> {
            Ref<PVTVideosMediaGroupViewController> self = weak.lock();
            return self ? Ref<CollectionViewCell>(self->makeCell()) : make<CollectionViewCell>();
        });
    // The tiles sit edge to edge when counting columns; the spare width goes between them.
    collectionView().setItemSize(itemSize_, 0);
}

Ref<PVTMediaObjectCollectionViewCell> PVTVideosMediaGroupViewController::makeCell() const {
    auto cell = make<PVTMediaObjectCollectionViewCell>();
    cell->setImageKeyPath("videoThumbnailImage");
    return cell;
}

Ref<PVTMediaObjectCollectionViewCell> PVTVideosPhotosVideosViewController::makeCell() const {
    return make<PVTPhotosVideoCollectionViewCell>();
}

void PVTVideosMediaGroupViewController::updateNavigationButtons() {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    PVMediaLibraryController* lib = library();
    if (!theme || !lib) return;
    const TraitCollection traits = traitCollection();
    NavigationController* navigation = navigationController();
    PVMediaNavigationSituation situation;
    situation.tablet = traits.userInterfaceIdiom == UserInterfaceIdiom::Pad;
    situation.displayMode = lib->displayMode();
    situation.regularWidth = traits.horizontalSizeClass == UserInterfaceSizeClass::Regular;
    // A screen pushed from the More list is not the root of its own stack.
    situation.inMoreList = navigation && !navigation->viewControllers().empty() &&
                           navigation->viewControllers().front().get() != this;
    Ref<Button> source = makeSourceButton(lib, traits);
    situation.offersSourceSwitch = source != nullptr;
    situation.preCueing = UserDefaults::standard().boolForKey("PVMediaPreCueingEnabled");
    const PVMediaNavigationButtons buttons = videosNavigationButtons(situation, isCameraAvailable());

    WeakRef<PVTVideosMediaGroupViewController> weak(this);
    auto build = [&](PVMediaNavigationButton kind) -> Ref<View> {
        if (kind == PVMediaNavigationButton::SourceSwitch) return source;
        // No camera records here (isCameraAvailable() is false), and no search.
        return makeGroupScreenBarButton(kind, library(), traits, contentLayout(), [weak](std::int64_t tag) {
            if (Ref<PVTVideosMediaGroupViewController> self = weak.lock()) self->toggleContentLayout(tag);
        });
    };
    std::vector<Ref<View>> left, right;
    for (PVMediaNavigationButton kind : buttons.left)
        if (Ref<View> v = build(kind)) left.push_back(v);
    for (PVMediaNavigationButton kind : buttons.right)
        if (Ref<View> v = build(kind)) right.push_back(v);
    navigationItem().setLeftItemsSupplementBackButton(situation.inMoreList);
    navigationItem().setLeftItemViews(std::move(left));
    navigationItem().setRightItemViews(std::move(right));
}

void PVTVideosPhotosVideosViewController::updatePlaceholderState() {
    const Ref<Error> error = mediaGroupPresentation() ? mediaGroupPresentation()->error() : nullptr;
    if (!isViewLoaded() || !error || error->domain() != kVideoLibraryErrorDomain ||
        error->code() != kVideoLibraryAuthorizationDenied) {
        PVTMediaGroupViewController::updatePlaceholderState();
        return;
    }
    // The videos folder may not be listed: say so, and offer to look again.
    PVMediaPlaceholderView& placeholder = placeholderView();
    Dictionary style = styleNamed("PlaceholderViewErrorStyles");
    placeholder.setStyles(style.empty() ? styleNamed("PlaceholderViewStyles") : style);
    placeholder.label().setText(PVTTheme::bundleString("PhotosLibraryAuthorizationDenied"));
    placeholder.subLabel().setText(PVTTheme::bundleString("PhotosLibraryAuthorizationDeniedMessage"));
    placeholder.showImageIniPhoneLandscape = false;
    placeholder.actionButton().setTitle(localizedString("Try Again"), ControlStateNormal);
    placeholder.setHidden(false);
    placeholder.setNeedsLayout();
}

void PVTVideosPhotosVideosViewController::reload() {
    if (auto* group = dynamic_cast<QUTPhotosAssetCollectionGroup*>(mediaGroup())) group->loadMediaObjects();
}

}  // namespace mixlo
