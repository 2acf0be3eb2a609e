// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/entry/EntryClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/entry/SearchBar.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/entry/TextView.h"

namespace mixlo {

void registerEntryClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info :
         {&TextField::staticClassInfo(), &TextView::staticClassInfo(), &SearchBar::staticClassInfo()})
        registry.registerClass(*info);
}

}  // namespace mixlo
