// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/AppLibraryPresenter.h"

#include "Classes/Tracks/Loading/MXTMediaLibrary.h"

namespace mixlo {

bool AppLibraryPresenter::isShowingLibrary() { return MXTMediaLibrary::defaultLibrary()->isShowingLibrary(); }

void AppLibraryPresenter::dismissLibrary() { MXTMediaLibrary::defaultLibrary()->dismissLibrary(); }

void AppLibraryPresenter::chooseTrack(Turntable* onTurntable, std::int32_t turntableNumber) {
    MXTMediaLibrary::defaultLibrary()->chooseTrack(Ref<Turntable>(onTurntable), turntableNumber);
}

}  // namespace mixlo
