// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Screens/WatchScreenClasses.h"

#include "platform/ui/UiClasses.h"
#include "platform/ui/lists/ListClasses.h"
#include "watch/Screens/MXAWLibraryInterfaceController.h"
#include "watch/Screens/MXAWTransitionsInterfaceController.h"
#include "watch/Screens/MXAWiTunesPlaylistInterfaceController.h"

namespace mixlo::watch {

void registerWatchScreens() {
    registerUiClasses();
    registerListClasses();
    MXAWInterfaceController::registerScreen("transitions", [] { return make<MXAWTransitionsInterfaceController>(); });
    MXAWInterfaceController::registerScreen("library", [] { return make<MXAWLibraryInterfaceController>(); });
    MXAWInterfaceController::registerScreen("itunesPlaylist",
                                            [] { return make<MXAWiTunesPlaylistInterfaceController>(); });
}

}  // namespace mixlo::watch
