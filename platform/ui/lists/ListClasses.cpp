// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/lists/ListClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/lists/TableView.h"
#include "platform/ui/lists/TableViewCell.h"
#include "platform/ui/lists/TableViewController.h"
#include "platform/ui/lists/TreeView.h"

namespace mixlo {

void registerListClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &TableView::staticClassInfo(),
             &TableViewCell::staticClassInfo(),
             &TableViewController::staticClassInfo(),
             &TreeView::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
