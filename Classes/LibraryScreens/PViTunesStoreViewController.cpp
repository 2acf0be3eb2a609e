// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PViTunesStoreViewController.h"

#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Screen.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PViTunesStoreViewController, PViTunesViewController) {
    builder.mainThreadOnly();
    builder.property("mode", &PViTunesStoreViewController::mode, &PViTunesStoreViewController::setMode);
}

namespace {
constexpr const char* kGenreCell = "PViTunesGenreCell";
}

PViTunesStoreViewController::PViTunesStoreViewController(std::int32_t contentMode)
    : PViTunesViewController(contentMode) {}

SegmentedControl& PViTunesStoreViewController::modeControl() {
    if (!modeControl_) {
        modeControl_ = make<SegmentedControl>(Rect{0, 0, 180, 29});
        modeControl_->setTitles({localizedString("Charts"), localizedString("Genres")});
        modeControl_->setSelectedSegmentIndex(mode_);
        WeakRef<PViTunesStoreViewController> weak(this);
        modeControl_->addTarget(
            nullptr,
            [weak](Control&) {
                if (auto self = weak.lock()) self->changeMode();
            },
            ControlEventValueChanged);
    }
    return *modeControl_;
}

void PViTunesStoreViewController::loadView() {
    PViTunesViewController::loadView();
    loadGenres();
    tableView().registerCell(kGenreCell, [] {
        auto cell = make<PViTunesTableViewCell>(TableViewCellStyle::Default, std::string(kGenreCell));
        cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        return cell;
    });
    setMode(0);
    navigationItem().setTitle(modeControl().titleForSegment(0));
}

void PViTunesStoreViewController::loadGenres() { genres_ = PViTunesGenre::musicVideoGenres(); }

void PViTunesStoreViewController::setMode(std::int64_t mode) {
    if (mode == mode_) return;
    willChangeValueForKey("mode");
    mode_ = mode;
    didChangeValueForKey("mode");
    modeControl().setSelectedSegmentIndex(mode);
    navigationItem().setTitle(modeControl().titleForSegment(static_cast<std::size_t>(mode)));
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
    if (isViewLoaded()) tableView().reloadData();
}

void PViTunesStoreViewController::changeMode() {
    if (isMessageShown()) messageViewWasDismissed(messageView());
    setMode(modeControl().selectedSegmentIndex());
    if (mode_ == 1 && accessor() && accessor()->isRunning()) showLoadingView(false);
}

void PViTunesStoreViewController::viewWillAppear(bool animated) {
    PViTunesViewController::viewWillAppear(animated);
    if (auto selected = tableView().indexPathForSelectedRow()) tableView().deselectRow(*selected, animated);
}

void PViTunesStoreViewController::updateNavigationButtons() {
    if (isSearchActive()) return;
    PViTunesViewController::updateNavigationButtons();
    navigationItem().setTitleView(Ref<View>(&modeControl()));
    PVMediaLibraryController* lib = library();
    if (!lib) return;
    const Ref<PVTTheme>& shared = PVMediaLibraryThemeManager::sharedManager().theme();
    Ref<PVTTheme> theme = shared ? shared : make<PVTTheme>();
    const TraitCollection traits = traitCollection();
    const bool tablet = traits.userInterfaceIdiom == UserInterfaceIdiom::Pad;
    const Window* window = view()->window();
    const bool portrait = !window || window->bounds().size.height >= window->bounds().size.width;
    NavigationController* navigation = navigationController();
    const bool inMoreList = navigation && !navigation->viewControllers().empty() &&
                            navigation->viewControllers().front().get() != this;
    const bool fullScreen = lib->displayMode() == 1;
    std::vector<Ref<View>> left;
    if (!inMoreList && (!tablet || (fullScreen && portrait))) {
        Ref<Button> cancel = theme->buttonWithTitle(localizedString("Cancel"));
        cancel->addTarget(
            nullptr, [lib](Control&) { lib->cancel(); }, ControlEventTouchUpInside);
        left.push_back(cancel);
    }
    if (tablet && !inMoreList && (!fullScreen || portrait)) {
        Ref<Button> displayMode = theme->displayModeButtonForTraitCollection(traits);
        displayMode->addTarget(
            nullptr, [lib](Control&) { lib->toggleDisplayMode(); }, ControlEventTouchUpInside);
        Ref<Button> themeButton = theme->themeButtonForTraitCollection(traits);
        themeButton->addTarget(
            nullptr, [lib](Control&) { lib->toggleTheme(); }, ControlEventTouchUpInside);
        left.push_back(displayMode);
        left.push_back(themeButton);
    }
    navigationItem().setLeftItemViews(std::move(left));
}

int PViTunesStoreViewController::numberOfRows(TableView& table, int section) {
    return showsGenres() ? static_cast<int>(genres_.size()) : PViTunesViewController::numberOfRows(table, section);
}

Ref<TableViewCell> PViTunesStoreViewController::cellForRow(TableView& table, IndexPath path) {
    if (!showsGenres()) return PViTunesViewController::cellForRow(table, path);
    Ref<TableViewCell> cell = table.dequeueReusableCell(kGenreCell);
    if (auto* themed = dynamic_cast<PViTunesTableViewCell*>(cell.get()))
        themed->setCellStyles(themeStyle(themePrefix() + (isFullScreen() ? "itunesStoreFullScreenTableCellViewStyles"
                                                                         : "itunesStoreTableCellViewStyles")));
    cell->textLabel().setText(genres_[static_cast<std::size_t>(path.row)]->name());
    return cell;
}

double PViTunesStoreViewController::heightForRow(TableView& table, IndexPath path) {
    return showsGenres() ? kGenreRowHeight : PViTunesViewController::heightForRow(table, path);
}

double PViTunesStoreViewController::heightForHeader(TableView& table, int section) {
    return showsGenres() ? 0 : PViTunesViewController::heightForHeader(table, section);
}

Ref<View> PViTunesStoreViewController::viewForHeader(TableView& table, int section) {
    return showsGenres() ? nullptr : PViTunesViewController::viewForHeader(table, section);
}

void PViTunesStoreViewController::didSelectRow(TableView& table, IndexPath path) {
    if (!showsGenres()) {
        PViTunesViewController::didSelectRow(table, path);
        return;
    }
    auto screen = make<PViTunesViewController>(contentMode());
    screen->setLibrary(library());
    screen->setThemePrefix(themePrefix());
    screen->setGenre(genres_[static_cast<std::size_t>(path.row)]);
    currentGenre_ = screen;
    if (NavigationController* navigation = navigationController()) navigation->pushViewController(screen, true);
}

}  // namespace mixlo
