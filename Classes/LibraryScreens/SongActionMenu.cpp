// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/SongActionMenu.h"

#include <string>

#include "platform/runtime/StringTable.h"
#include "platform/ui/EditMenu.h"

namespace mixlo {

bool SongActionMenu::show(View& owner, double x, bool inQueue, bool withPreview) {
    EditMenu& menu = EditMenu::shared();
    if (menu.isMenuVisible() || !owner.becomeFirstResponder()) return false;
    WeakRef<View> weak(&owner);
    hideObserver_ = NotificationCenter::defaultCenter().addObserver(
        EditMenu::kWillHideNotification, nullptr, [this, weak](const Notification&) {
            Ref<View> view = weak.lock();
            if (view) view->resignFirstResponder();
            EditMenu::shared().setItems({});
            hideObserver_ = nullptr;  // ends this observer: nothing after it
        });
    std::vector<EditMenuItem> items;
    if (withPreview) items.push_back({localizedString("Preview"), std::string(kPreview)});
    items.push_back(
        {localizedString(inQueue ? "Remove from Queue" : "Add to Queue"), std::string(inQueue ? kRemove : kAdd)});
    items.push_back({localizedString("Load"), std::string(kLoad)});
    menu.setItems(std::move(items));
    menu.setArrowDirection(EditMenuArrowDefault);
    menu.setTargetRect({x, owner.bounds().minY() + 5, 1, 1}, &owner);
    menu.setMenuVisible(true, true);
    if (menu.isMenuVisible()) return true;
    owner.resignFirstResponder();
    menu.setItems({});
    hideObserver_ = nullptr;
    return false;
}

}  // namespace mixlo
