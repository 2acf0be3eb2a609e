// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "Classes/LibraryScreens/PVTMediaObjectCollectionViewCell.h"

namespace mixlo {

// A grid of the Videos source: one group of the shared library's "videos"
// source, found by its identifier when the view loads, with the video
// screens' bar (Cancel, source, display mode and theme outside the More
// list; grid and list full screen at a regular width; the camera where one
// records; the preview mode while pre-cueing is on). Main thread.
class PVTVideosMediaGroupViewController : public PVTMediaGroupViewController {
    MIXLO_OBJECT(PVTVideosMediaGroupViewController)
public:
    PVTVideosMediaGroupViewController() = default;
    PVTVideosMediaGroupViewController(std::string groupIdentifier, Size itemSize);

    const std::string& groupIdentifier() const { return groupIdentifier_; }
    // Whether a camera that records movies is there: none in this build.
    virtual bool isCameraAvailable() const { return false; }

    void updateNavigationButtons() override;
    void loadView() override;

protected:
    // The tiles' class and image key are the screen's.
    virtual Ref<PVTMediaObjectCollectionViewCell> makeCell() const;

private:
    std::string groupIdentifier_;
    Size itemSize_{321, 244};
};

// The demo videos that come with the program.
class PVTVideosFeaturedVideosViewController : public PVTVideosMediaGroupViewController {
    MIXLO_OBJECT(PVTVideosFeaturedVideosViewController)
public:
    PVTVideosFeaturedVideosViewController();
};

// The music folder's videos.
class PVTVideosiTunesVideosViewController : public PVTVideosMediaGroupViewController {
    MIXLO_OBJECT(PVTVideosiTunesVideosViewController)
public:
    PVTVideosiTunesVideosViewController();
};

// The videos folder's videos, 321 x 187 tiles with their duration. A folder
// the program may not list shows the refusal's texts and "Try Again", which
// lists it again.
class PVTVideosPhotosVideosViewController : public PVTVideosMediaGroupViewController {
    MIXLO_OBJECT(PVTVideosPhotosVideosViewController)
public:
    PVTVideosPhotosVideosViewController();

    void updatePlaceholderState() override;
    void reload() override;

protected:
    Ref<PVTMediaObjectCollectionViewCell> makeCell() const override;
};

}  // namespace mixlo
