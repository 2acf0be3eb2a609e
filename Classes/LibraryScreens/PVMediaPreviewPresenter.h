// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTPreviewPlayerViewController.h"

namespace mixlo {

// The previews one list screen opens: each loads an item (the screen as its
// source) into the shared preview player and shows the preview panel in a
// popover pointing up at the control pressed (a button's image). A new
// preview replaces the last one. The screen tells it of scrolls, which end
// its own preview unless that plays. Main thread.
class PVMediaPreviewPresenter {
public:
    // `owner`: the screen, not retained; items carry it as their source.
    explicit PVMediaPreviewPresenter(Object& owner) : owner_(&owner) {}
    ~PVMediaPreviewPresenter();

    // Previews start once loaded only with both preview mode and pre-cueing on.
    static bool previewPlaysWhenLoaded();

    void previewItem(Ref<PVMediaObjectAudioPlayerItem> item, View& anchor, bool playWhenLoaded,
                     PVMediaLibraryController* library);
    // A row's own "Preview": closes the panel while it shows that very
    // object, else previews it playing.
    void toggleItem(Ref<PVMediaObjectAudioPlayerItem> item, View& anchor, PVMediaLibraryController* library);

    PVTPreviewPlayerViewController* previewPlayerViewController() const { return preview_.get(); }
    bool isShowing() const { return popover_ && popover_->isPopoverVisible(); }
    void close(bool animated);
    // The screen's list moved: a preview of this screen that is not playing ends.
    void ownerDidScroll() const;

private:
    Object* owner_;
    Ref<PVTPreviewPlayerViewController> preview_;
    Ref<PopoverController> popover_;
};

}  // namespace mixlo
