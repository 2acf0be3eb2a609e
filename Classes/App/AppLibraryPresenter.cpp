// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppLibraryPresenter.h"

#include "Classes/App/Support/AppPopoverPresenter.h"
#include "Classes/DeckScreens/MXTContentViewController.h"
#include "Classes/Tracks/Loading/MXTMediaLibrary.h"

namespace mixlo {

bool AppLibraryPresenter::isShowingLibrary() { return MXTMediaLibrary::defaultLibrary()->isShowingLibrary(); }

void AppLibraryPresenter::dismissLibrary() { MXTMediaLibrary::defaultLibrary()->dismissLibrary(); }

void AppLibraryPresenter::externalControlUp() { MXTMediaLibrary::defaultLibrary()->externalControlUp(); }

void AppLibraryPresenter::externalControlDown() { MXTMediaLibrary::defaultLibrary()->externalControlDown(); }

void AppLibraryPresenter::externalControlBack() { MXTMediaLibrary::defaultLibrary()->externalControlBack(); }

void AppLibraryPresenter::externalControlTogglePreview() {
    MXTMediaLibrary::defaultLibrary()->externalControlTogglePreview();
}

void AppLibraryPresenter::externalControlNextSection() { MXTMediaLibrary::defaultLibrary()->externalControlNextTab(); }

void AppLibraryPresenter::externalControlNextSource() {
    MXTMediaLibrary::defaultLibrary()->externalControlNextSource();
}

void AppLibraryPresenter::externalControlPreviousSource() {
    MXTMediaLibrary::defaultLibrary()->externalControlPreviousSource();
}

void AppLibraryPresenter::externalControlPreviousSection() {
    MXTMediaLibrary::defaultLibrary()->externalControlPreviousTab();
}

void AppLibraryPresenter::externalControlSelectWithTurntable(Turntable* turntable) {
    MXTMediaLibrary::defaultLibrary()->externalControlSelectWithTurntable(Ref<Turntable>(turntable));
}

void AppLibraryPresenter::chooseTrack(Turntable* onTurntable, std::int32_t turntableNumber) {
    // The popover points at the deck's library button when the root screen shows one.
    AppPopoverPresenter* popovers = AppPopoverPresenter::current();
    ViewController* root = popovers ? popovers->rootViewController() : nullptr;
    auto* buttons = dynamic_cast<MXTLibraryButtonRectProvider*>(root);
    View* inView = buttons ? root->view() : nullptr;
    const Rect rect = inView ? buttons->libraryButtonRectForTurntableNr(turntableNumber, inView) : Rect{};
    MXTMediaLibrary::defaultLibrary()->chooseTrack(Ref<Turntable>(onTurntable), turntableNumber, rect, inView);
}

}  // namespace mixlo
