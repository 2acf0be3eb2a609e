// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/LibraryScreens/PVMediaMoreSheet.h"

#include "platform/runtime/StringTable.h"

namespace mixlo {

void presentMoreSheet(ViewController& screen, AlertController& sheet, View& button,
                      const PVMediaLibraryController* library) {
    const bool withCancel = (library && library->displayMode() == 0) ||
                            screen.traitCollection().horizontalSizeClass != UserInterfaceSizeClass::Regular;
    if (withCancel) {
        sheet.addAction(make<AlertAction>(localizedString("Cancel"), AlertActionStyle::Cancel));
        // No anchor: the sheet stands at the window's foot whatever its traits.
        sheet.setSourceRect({}, nullptr);
    } else {
        sheet.setSourceRect(button.bounds(), &button);
    }
    screen.presentViewController(Ref<ViewController>(&sheet), true);
}

}  // namespace mixlo
