// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaDurationTransformer.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaObjectAudioPlayerItem.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/PopoverController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The small preview panel (400 x 60): play or stop, the elapsed time, a
// position slider, the length, a button that puts the item into the queue
// or takes it out, and one that loads it onto a deck. It never plays audio
// itself: it drives the shared preview player and shows that player's
// state, refreshed every 0.5 s while it shows and on every player or queue
// notice. The slider seeks only when the finger lifts; while it is held the
// refresh leaves the thumb alone. Leaving unloads the player when it still
// holds this panel's item. Main thread.
class PVTPreviewPlayerViewController : public ViewController {
    MIXLO_OBJECT(PVTPreviewPlayerViewController)
public:
    static constexpr Size kContentSize{400, 60};
    static constexpr double kRefreshInterval = 0.5;

    explicit PVTPreviewPlayerViewController(Ref<PVMediaObjectAudioPlayerItem> item = nullptr);
    ~PVTPreviewPlayerViewController() override;

    const Ref<PVMediaObjectAudioPlayerItem>& audioPlayerItem() const { return item_; }
    // Not retained: the library, for the queue and the delegate that loads.
    PVMediaLibraryController* libraryViewController() const { return library_; }
    void setLibraryViewController(PVMediaLibraryController* library) { library_ = library; }
    // The popover showing the panel (not retained), closed by Load.
    void setPopover(PopoverController* popover) { popover_ = WeakRef<PopoverController>(popover); }
    PopoverController* popover() const { return popover_.lock().get(); }

    Button& transportButton() { return view(), *transport_; }
    Button& queueButton() { return view(), *queue_; }
    Button& loadButton() { return view(), *load_; }
    Slider& scrubbingSlider() { return view(), *slider_; }
    Label& currentTimeLabel() { return view(), *currentTime_; }
    Label& durationLabel() { return view(), *duration_; }

    // Shows the shared player's state, time and length, and whether the item is queued.
    void update();
    bool mediaObjectInQueue() const;
    // Stops a playing preview, else resumes it.
    void play();
    void toggleMediaObjectQueueState();
    // Loads the item through the library's delegate, unloads the preview and closes.
    void loadMediaObjectItem();
    void scrubbingDidFinish();

    void loadView() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

protected:
    void dismiss();
    // Refreshes on every player or queue notice; called once the view is made.
    void observeNotices();

    Ref<PVMediaObjectAudioPlayerItem> item_;
    PVMediaLibraryController* library_ = nullptr;
    WeakRef<PopoverController> popover_;
    Ref<PVMediaDurationTransformer> durationTransformer_ = make<PVMediaDurationTransformer>();
    Ref<Button> transport_, queue_, load_;  // absent on a card that has no buttons
    Ref<Slider> slider_;
    Ref<Label> currentTime_, duration_;
    Ref<Timer> uiUpdateTimer_;
    std::vector<Ref<NotificationObserver>> observers_;
};

}  // namespace mixlo
