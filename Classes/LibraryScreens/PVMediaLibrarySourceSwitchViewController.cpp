// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaLibrarySourceSwitchViewController.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/PopoverController.h"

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

void PVMediaLibrarySourceSwitchViewController::present(View& anchor, PVMediaLibraryController& library) {
    if (presentedPopover(library) || !anchor.window()) return;
    auto picker = make<PVMediaLibrarySourceSwitchViewController>();
    picker->setItems(sourceSwitcherItems(library.activeSources(), library.currentSource()));
    auto stack = make<NavigationController>(picker);
    auto popover = make<PopoverController>(stack);
    // The library is an object of its own; the picker must not keep it alive.
    WeakRef<Object> owner(dynamic_cast<Object*>(&library));
    auto alive = [owner]() -> PVMediaLibraryController* {
        Ref<Object> object = owner.lock();
        return dynamic_cast<PVMediaLibraryController*>(object.get());
    };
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
