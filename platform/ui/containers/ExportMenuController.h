// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "platform/ui/Button.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The menu of where an exported file goes: the entries the caller gives, one
// row each in the order given, in a popover below the button that opened it
// (arrow up only, at any width). A tap on an entry closes the menu, then runs
// the entry's handler; a touch outside closes it and runs nothing. The menu
// keeps itself alive while it shows. Main thread only.
class ExportMenuController : public ViewController {
    MIXLO_OBJECT(ExportMenuController)
public:
    static constexpr double kWidth = 240;
    static constexpr double kRowHeight = 44;

    struct Entry {
        std::string title;
        std::function<void()> handler;
        bool enabled = true;
    };

    // Entries go in before the menu shows. A disabled entry shows greyed and
    // takes no tap.
    void addEntry(std::string title, std::function<void()> handler, bool enabled = true);
    const std::vector<Entry>& entries() const { return entries_; }
    // One button per entry, in order.
    const std::vector<Ref<Button>>& entryButtons() { return view(), buttons_; }

    // Shows the menu pointing at `source`'s bounds, inside its window.
    void presentFromView(View& source, bool animated);
    void dismiss(bool animated);
    bool isMenuVisible() const { return popover_ && popover_->isPopoverVisible(); }
    PopoverController* popover() const { return popover_.get(); }

    void loadView() override;

private:
    void choose(std::size_t index);

    std::vector<Entry> entries_;
    std::vector<Ref<Button>> buttons_;
    Ref<PopoverController> popover_;
};

}  // namespace mixlo
