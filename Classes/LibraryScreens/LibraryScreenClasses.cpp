// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/LibraryScreenClasses.h"

#include "Classes/LibraryScreens/PVMediaItemTableViewCell.h"
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/LibraryScreens/PVMediaNavigationTitleView.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerLibraryScreenClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &PVMediaDetailsView::staticClassInfo(),
             &PVMediaObjectDetailsView::staticClassInfo(),
             &PVMediaItemTableViewCell::staticClassInfo(),
             &PVMediaItemsHeaderView::staticClassInfo(),
             &PVMediaNavigationTitleView::staticClassInfo(),
             &PVMediaSongsViewController::staticClassInfo(),
             &PVMediaLibraryViewController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
