// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <memory>

#include "Classes/ScreenSupport/AudioItemPreviews.h"
#include "Classes/ScreenSupport/MXTLibraryItemEditViewController.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Button.h"
#include "platform/ui/Label.h"
#include "platform/ui/Slider.h"

namespace mixlo {

// The edit screen of an item that is an audio file (a recording, a user
// sample): on top of renaming, loading and deleting it previews the file
// through the engine's record player (play/pause, a position slider that
// the refreshes leave alone while a finger holds it, elapsed and remaining
// time) and hands the file to another program ("Open in..."; an alert when
// none takes it). Leaving the screen or deleting the item stops the preview.
// Main thread only.
class MXTAudioItemEditViewController : public MXTLibraryItemEditViewController {
    MIXLO_OBJECT(MXTAudioItemEditViewController)
public:
    static constexpr int kShareButtonTag = 2;

    template <class Item>
    explicit MXTAudioItemEditViewController(const Ref<Item>& item)
        : MXTAudioItemEditViewController(Ref<Object>(item), *item, Item::localizedClassName()) {}
    MXTAudioItemEditViewController(Ref<Object> owner, QOLibraryItem& item, std::string kindName);
    ~MXTAudioItemEditViewController() override;

    Button* playPauseButton() const { return playPauseButton_.get(); }
    Slider* scrubbingSlider() const { return scrubbingSlider_.get(); }
    Label* elapsedTimeLabel() const { return elapsedTimeLabel_.get(); }
    Label* remainingTimeLabel() const { return remainingTimeLabel_.get(); }
    // Null when no preview is installed.
    AudioItemPreviewing* audioPreview() const { return preview_.get(); }

    void viewDidLoad() override;
    void viewDidAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    void a_playPause();
    void a_scrub();
    void a_scrubTouchDown();
    void a_scrubTouchUp();
    void a_openIn(Control& sender);

protected:
    void deleteLibraryItem() override;

private:
    void showPreview();
    void openInFailed();

    std::unique_ptr<AudioItemPreviewing> preview_;
    Ref<Button> playPauseButton_;
    Ref<Slider> scrubbingSlider_;
    Ref<Label> elapsedTimeLabel_;
    Ref<Label> remainingTimeLabel_;
};

}  // namespace mixlo
