// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/CollectionClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/lists/CollectionView.h"
#include "platform/ui/lists/RefreshControl.h"

namespace mixlo {

void registerCollectionClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &FlowLayout::staticClassInfo(),
             &CollectionReusableView::staticClassInfo(),
             &CollectionViewCell::staticClassInfo(),
             &CollectionView::staticClassInfo(),
             &RefreshControl::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
