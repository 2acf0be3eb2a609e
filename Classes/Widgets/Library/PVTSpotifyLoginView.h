// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Button.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Label.h"

namespace mixlo {

// The streaming source's signed-out introduction: a background picture at
// the top, a white headline (shrunk down to half its size to fit the width)
// and three buttons stacked under it: sign in, learn more, use the device
// music library. Pictures, sizes and distances follow the device, the
// library's display mode and the orientation: a tablet's full screen has the
// large picture, a 36-point headline and 18-point button titles 120 points
// below it; a phone in landscape raises the headline to 130 and hides the
// third button. Main thread.
class PVTSpotifyLoginView : public View {
    MIXLO_OBJECT(PVTSpotifyLoginView)
public:
    PVTSpotifyLoginView();
    explicit PVTSpotifyLoginView(const Rect& frame);

    std::int32_t displayMode() const { return displayMode_; }
    void setDisplayMode(std::int32_t mode);

    ImageView& backgroundImageView() const { return *backgroundImageView_; }
    Label& label1() const { return *label1_; }
    Button& action1Button() const { return *action1Button_; }
    Button& action2Button() const { return *action2Button_; }
    Button& action3Button() const { return *action3Button_; }
    double label1Top() const { return label1Top_; }
    double action1ButtonTop() const { return action1ButtonTop_; }

    // Pictures, fonts and distances for an interface orientation (1-4).
    void updateSubviews(int orientation);

    void didMoveToWindow() override;
    void layoutSubviews() override;

private:
    void setupSubviews();
    int currentOrientation() const;
    bool isTablet() const;

    std::int32_t displayMode_ = 0;
    Ref<ImageView> backgroundImageView_ = make<ImageView>();
    Ref<Label> label1_ = make<Label>();
    Ref<Button> action1Button_ = make<Button>(), action2Button_ = make<Button>();
    Ref<Button> action3Button_;
    // The headline's top, and the first button's distance under it.
    double label1Top_ = 0, action1ButtonTop_ = 30;
    double headlineSize_ = 24;
    // What the rules were last applied for.
    int orientation_ = 0;
    bool laidOutForTablet_ = false;
};

}  // namespace mixlo
