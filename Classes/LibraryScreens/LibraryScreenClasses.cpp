// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/LibraryScreenClasses.h"

#include "Classes/LibraryScreens/PVCTrackAudioPlayerItem.h"
#include "Classes/LibraryScreens/PVDocumentsViewController.h"
#include "Classes/LibraryScreens/PVMediaAddToQueueButton.h"
#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaLibraryZoomTransitioningDelegate.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"
#include "Classes/LibraryScreens/PVMediaQueueViewController.h"
#include "Classes/LibraryScreens/PVMediaTabBarController.h"
#include "Classes/LibraryScreens/PVTHistorySourceViewController.h"
#include "Classes/LibraryScreens/PVTMediaGroupCollectionViewSectionHeaderView.h"
#include "Classes/LibraryScreens/PVTMediaGroupsViewController.h"
#include "Classes/LibraryScreens/PVTMediaObjectCell.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"
#include "Classes/LibraryScreens/PVTSpotifyMatchViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySearchViewController.h"
#include "Classes/LibraryScreens/PVTSpotifySourceViewController.h"
#include "Classes/LibraryScreens/PVTSpotifyTreeViewControllers.h"
#include "Classes/LibraryScreens/PVTVideosSourceViewController.h"
#include "Classes/LibraryScreens/PViTunesStoreViewController.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerLibraryScreenClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &PVMediaDetailsView::staticClassInfo(),
             &PVMediaObjectDetailsView::staticClassInfo(),
             &PVMediaItemTableViewCell::staticClassInfo(),
             &PVMediaItemsHeaderView::staticClassInfo(),
             &PVMediaThemeableButton::staticClassInfo(),
             &PVMediaItemSortButton::staticClassInfo(),
             &PVMediaAddToQueueButton::staticClassInfo(),
             &PVMediaNavigationTitleView::staticClassInfo(),
             &PVMediaNavigationBar::staticClassInfo(),
             &PVMediaSongsViewController::staticClassInfo(),
             &PVMediaLibraryViewController::staticClassInfo(),
             &PVMediaLibraryZoomTransitioningDelegate::staticClassInfo(),
             &PVMediaSourceViewController::staticClassInfo(),
             &PViTunesSourceViewController::staticClassInfo(),
             &PVMediaLibrarySourceSwitchViewController::staticClassInfo(),
             &PVMediaTabBarController::staticClassInfo(),
             &PVMediaTabBarMoreViewController::staticClassInfo(),
             &PVMediaTabBar::staticClassInfo(),
             &PVMediaQueueViewController::staticClassInfo(),
             &PVCTrackAudioPlayerItem::staticClassInfo(),
             &PVTHistorySourceViewController::staticClassInfo(),
             &PVTHistoryViewController::staticClassInfo(),
             &PVTHistorySessionViewController::staticClassInfo(),
             &PVTHistorySessionHeaderView::staticClassInfo(),
             &PVDocumentsViewController::staticClassInfo(),
             &PVMediaDocumentTrackCell::staticClassInfo(),
             &PVTMediaGroupViewController::staticClassInfo(),
             &PVTMediaObjectCollectionViewCell::staticClassInfo(),
             &PVTMediaGroupsViewController::staticClassInfo(),
             &PVTMediaObjectCell::staticClassInfo(),
             &PVTMediaGroupCollectionViewSectionHeaderView::staticClassInfo(),
             &PVTPhotosVideoCollectionViewCell::staticClassInfo(),
             &PVTVideosSourceViewController::staticClassInfo(),
             &PVTVideosMediaGroupViewController::staticClassInfo(),
             &PVTVideosFeaturedVideosViewController::staticClassInfo(),
             &PVTVideosiTunesVideosViewController::staticClassInfo(),
             &PVTVideosPhotosVideosViewController::staticClassInfo(),
             &PViTunesViewController::staticClassInfo(),
             &PViTunesStoreViewController::staticClassInfo(),
             &PVTSpotifyMediaGroupViewController::staticClassInfo(),
             &PVTSpotifyChartsViewController::staticClassInfo(),
             &PVTSpotiyBrowseFolderViewController::staticClassInfo(),
             &PVTSpotifyPlaylistsViewController::staticClassInfo(),
             &PVTSpotifyBrowseViewController::staticClassInfo(),
             &PVTSpotifyMatchViewController::staticClassInfo(),
             &PVTSpotifySearchViewController::staticClassInfo(),
             &PVTSpotifyCurrentTrackTableHeaderView::staticClassInfo(),
             &PVTSpotifySourceViewController::staticClassInfo(),
             &PVTSpotifySessionStatusViewController::staticClassInfo(),
             &QOTOAuth2AuthorizationPageViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
