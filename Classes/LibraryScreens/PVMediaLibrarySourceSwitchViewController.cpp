// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/LibraryScreens/PVMediaNavigationBar.h"
#include "Classes/LibraryScreens/PVMediaSourceViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Screen.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVMediaLibrarySourceSwitchViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kCellIdentifier = "cell";
}  // namespace

void PVMediaLibrarySourceSwitchViewController::setItems(std::vector<PVMediaLibrarySourceSwitchItem> items) {
    items_ = std::move(items);
    if (!isViewLoaded()) return;
    tableView().reloadData();
    updatePreferredSize();
}

void PVMediaLibrarySourceSwitchViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    tableView().setRowHeight(kRowHeight);
    navigationItem().setTitle(localizedString("Choose Library"));
    tableView().reloadData();
    updatePreferredSize();
}

void PVMediaLibrarySourceSwitchViewController::updatePreferredSize() {
    setPreferredContentSize({kWidth, kRowHeight * double(items_.size()) - 1});
}

Ref<TableViewCell> PVMediaLibrarySourceSwitchViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
    const PVMediaLibrarySourceSwitchItem& item = items_[std::size_t(path.row)];
    cell->textLabel().setText(localizedString(item.name));
    Ref<Image> image = Image::named("MediaLibrary.bundle/" + item.imageName);
    cell->imageView().setImage(image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate) : nullptr);
    cell->setAccessoryType(item.currentSource ? TableViewCellAccessory::Checkmark : TableViewCellAccessory::None);
    return cell;
}

void PVMediaLibrarySourceSwitchViewController::didSelectRow(TableView& table, IndexPath path) {
    table.deselectRow(path, true);
    if (path.row < 0 || std::size_t(path.row) >= items_.size()) return;
    const PVMediaLibrarySourceSwitchItem item = items_[std::size_t(path.row)];
    if (itemWasSelected_) itemWasSelected_(item);
}

PopoverController* PVMediaLibrarySourceSwitchViewController::presentedPopover(const PVMediaLibraryController& library) {
    auto* popover = dynamic_cast<PopoverController*>(library.sourceSwitcher().get());
    return popover && popover->isPopoverVisible() ? popover : nullptr;
}

PVMediaLibrarySourceSwitchViewController* PVMediaLibrarySourceSwitchViewController::droppedMenu(
    const PVMediaLibraryController& library) {
    auto* picker = dynamic_cast<PVMediaLibrarySourceSwitchViewController*>(library.sourceSwitcher().get());
    return picker && picker->isViewLoaded() && picker->view()->window() ? picker : nullptr;
}

namespace {

// The navigation controller whose stack holds the view.
NavigationController* hostingNavigationController(View& view) {
    for (Responder* r = &view; r; r = r->nextResponder())
        if (auto* nav = dynamic_cast<NavigationController*>(r)) return nav;
    return nullptr;
}

// The style name of the picker's bar: the prefix of the source whose bar holds the button.
std::string switcherBarStyleName(View& anchor) {
    for (Responder* r = &anchor; r; r = r->nextResponder())
        if (auto* source = dynamic_cast<PVMediaSourceViewController*>(r))
            return source->sourceItem().styleName("SourceSwitcherNavigationBarStyles");
    return "itunesSourceSwitcherNavigationBarStyles";
}

}  // namespace

void PVMediaLibrarySourceSwitchViewController::present(View& anchor, PVMediaLibraryController& library) {
    if (presentedPopover(library) || droppedMenu(library) || !anchor.window()) return;
    auto picker = make<PVMediaLibrarySourceSwitchViewController>();
    picker->setItems(sourceSwitcherItems(library.activeSources(), library.currentSource()));
    // The library is an object of its own; the picker must not keep it alive.
    WeakRef<Object> owner(dynamic_cast<Object*>(&library));
    auto alive = [owner]() -> PVMediaLibraryController* {
        Ref<Object> object = owner.lock();
        return dynamic_cast<PVMediaLibraryController*>(object.get());
    };
    // On a phone the rows drop down under the bar the button sits in.
    if (NavigationController* nav = screenIsPhone() ? hostingNavigationController(anchor) : nullptr) {
        WeakRef<NavigationController> weakNav(nav);
        auto hide = [weakNav, alive](std::function<void()> then) {
            Ref<NavigationController> shownIn = weakNav.lock();
            auto done = [alive, then = std::move(then)](bool) {
                if (PVMediaLibraryController* chooser = alive()) chooser->setSourceSwitcher(nullptr);
                if (then) then();
            };
            if (shownIn)
                shownIn->hideDroppedMenuAnimated(true, done);
            else
                done(true);
        };
        picker->setItemWasSelected([hide, alive](const PVMediaLibrarySourceSwitchItem& item) {
            const std::int64_t tag = item.tag;
            hide([alive, tag] {
                if (PVMediaLibraryController* chooser = alive()) chooser->setCurrentSource(tag, true, true);
            });
        });
        Ref<View> menu(picker->view());
        menu->setFrame({0, 0, nav->view()->bounds().size.width, picker->preferredContentSize().height});
        library.setSourceSwitcher(picker);
        nav->showDroppedMenu(menu, true, [hide] { hide({}); });
        return;
    }
    auto stack = make<NavigationController>(picker, "PVMediaNavigationBar");
    if (auto* bar = dynamic_cast<PVMediaNavigationBar*>(stack->navigationBar()))
        bar->setThemeStyleName(switcherBarStyleName(anchor));
    auto popover = make<PopoverController>(stack);
    WeakRef<PopoverController> weak(popover.get());
    picker->setItemWasSelected([weak, alive](const PVMediaLibrarySourceSwitchItem& item) {
        if (Ref<PopoverController> shown = weak.lock()) shown->dismissPopoverAnimated(true);
        if (PVMediaLibraryController* chooser = alive()) chooser->setCurrentSource(item.tag, true, true);
    });
    popover->setDidDismissHandler([weak, alive] {
        PVMediaLibraryController* chooser = alive();
        if (chooser && chooser->sourceSwitcher().get() == weak.lock().get()) chooser->setSourceSwitcher(nullptr);
    });
    library.setSourceSwitcher(popover);
    popover->presentFromRect(anchor.bounds(), &anchor, PopoverArrowUp, true);
}

Ref<Button> makeSourceButton(PVMediaLibraryController* library, const TraitCollection& traits) {
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (!theme || !library || library->activeSources().size() < 2 ||
        !UserDefaults::standard().boolForKey(kPVMediaLibraryMultipleSourcesEnabled))
        return nullptr;
    Ref<Button> button = theme->sourceButton(int(library->currentSource()), traits);
    button->setTag(kPVMediaSourceButtonTag);
    WeakRef<Button> weak(button.get());
    button->addTarget(
        nullptr,
        [weak, library](Control&) {
            if (Ref<Button> self = weak.lock()) PVMediaLibrarySourceSwitchViewController::present(*self, *library);
        },
        ControlEventTouchUpInside);
    return button;
}

}  // namespace mixlo
