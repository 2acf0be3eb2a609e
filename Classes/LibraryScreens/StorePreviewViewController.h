// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/LibraryScreens/PVPlayerTimeView.h"
#include "Classes/LibraryScreens/StorePreviewPlayer.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/ActivityIndicator.h"
#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// A store item's music-video preview, full screen: the pictures fitted into
// the screen, play/pause, the time slider with the elapsed and remaining
// time, and Done. Playback starts once the screen is presented and the file
// is in; a preview that cannot be fetched or decoded shows why. Done ends the
// sound if it is still this preview's and deletes the file. Main thread.
class StorePreviewViewController : public ViewController {
    MIXLO_OBJECT(StorePreviewViewController)
public:
    static constexpr double kRefreshInterval = 1.0 / 25;

    StorePreviewViewController(std::string previewURL, std::string caFile, std::string folder);
    ~StorePreviewViewController() override;

    StorePreviewPlayer& player() { return *player_; }
    PVPlayerTimeView& timeView() { return view(), *timeView_; }
    ImageView& frameView() { return view(), *frame_; }
    Button& playButton() { return view(), *play_; }
    Button& doneButton() { return view(), *done_; }
    Label& elapsedLabel() { return view(), *elapsed_; }
    Label& remainingLabel() { return view(), *remaining_; }
    Label& messageLabel() { return view(), *message_; }

    // Fetches and plays: called once the screen is shown.
    void startPlayback();
    void togglePlayback();
    void done();
    // Shows the current picture, time and status.
    void refresh();

    void loadView() override;
    void viewWillDisappear(bool animated) override;

    // "m:ss" of the elapsed time rounded up, "-m:ss" of the remaining time cut toward zero.
    static std::string elapsedText(double seconds);
    static std::string remainingText(double duration, double seconds);

private:
    Ref<StorePreviewPlayer> player_;
    Ref<PVPlayerTimeView> timeView_;
    Ref<ImageView> frame_;
    Ref<Button> play_, done_;
    Ref<Label> elapsed_, remaining_, message_;
    Ref<ActivityIndicator> spinner_;
    Ref<Timer> timer_;
    Ref<Observation> statusObservation_;
};

}  // namespace mixlo
