// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/Library/PVTSpotifyLoginView.h"

#include <algorithm>

#include "platform/runtime/StringTable.h"
#include "platform/ui/Font.h"
#include "platform/ui/Window.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(PVTSpotifyLoginView, View) { builder.mainThreadOnly(); }

namespace {
constexpr double kMargin = 20;         // the headline's standard margins
constexpr double kButtonSpacing = 20;  // between the buttons
constexpr double kSmallestScale = 0.5;

Ref<Image> buttonBackground(const char* name) {
    Ref<Image> image = Image::named(std::string("MediaLibrary.bundle/") + name);
    return image ? image->withRenderingMode(ImageRenderingMode::AlwaysTemplate)->resizable({4, 4, 4, 4}) : nullptr;
}
}  // namespace

PVTSpotifyLoginView::PVTSpotifyLoginView() : PVTSpotifyLoginView(Rect{}) {}

PVTSpotifyLoginView::PVTSpotifyLoginView(const Rect& frame) : View(frame) { setupSubviews(); }

void PVTSpotifyLoginView::setupSubviews() {
    setBackgroundColor(Color::rgba(0, 0, 0));
    addSubview(backgroundImageView_);
    label1_->setText(localizedString("SpotifyLoginLabel1"));
    label1_->setTextColor(Color::white(1));
    label1_->setTextAlignment(TextAlignment::Center);
    addSubview(label1_);
    const struct {
        Button* button;
        const char* background;
        const char* title;
    } framed[] = {{action1Button_.get(), "button-active", "SpotifyLoginAction1"},
                  {action2Button_.get(), "button-inactive", "SpotifyLoginAction2"}};
    for (const auto& b : framed) {
        b.button->setContentEdgeInsets({8, 10, 8, 10});
        b.button->setBackgroundImage(buttonBackground(b.background), ControlStateNormal);
        b.button->setTitle(localizedString(b.title), ControlStateNormal);
        b.button->setTitleColor(Color::white(1), ControlStateNormal);
        b.button->setTitleFont(Font::boldSystemFont(14));
        addSubview(Ref<View>(b.button));
    }
    action3Button_ = Button::systemButton();
    action3Button_->setContentEdgeInsets({8, 10, 8, 10});
    action3Button_->setTitle(localizedString("SpotifyLoginAction3"), ControlStateNormal);
    action3Button_->setTitleFont(Font::boldSystemFont(14));
    addSubview(action3Button_);
    updateSubviews(1);
}

void PVTSpotifyLoginView::setDisplayMode(std::int32_t mode) {
    displayMode_ = mode;
    updateSubviews(currentOrientation());
}

void PVTSpotifyLoginView::didMoveToWindow() {
    View::didMoveToWindow();
    if (window()) updateSubviews(currentOrientation());
}

int PVTSpotifyLoginView::currentOrientation() const {
    const Window* shown = window();
    return shown ? shown->interfaceOrientation() : 1;
}

bool PVTSpotifyLoginView::isTablet() const { return traitCollection().userInterfaceIdiom == UserInterfaceIdiom::Pad; }

void PVTSpotifyLoginView::updateSubviews(int orientation) {
    const char* picture = "spotify-background-login-small";
    double titleSize = 14;
    EdgeInsets insets{8, 10, 8, 10};
    bool thirdShown = true;
    if (isTablet()) {
        label1Top_ = 230;
        if (displayMode_ == 1) {
            picture = "spotify-background-login";
            headlineSize_ = 36;
            insets = {10, 15, 10, 15};
            titleSize = 18;
            action1ButtonTop_ = 120;
        } else {
            headlineSize_ = 24;
            action1ButtonTop_ = 30;
        }
    } else if (orientation == 1 || orientation == 2) {
        label1Top_ = 230;
        action1ButtonTop_ = 60;
        headlineSize_ = 24;
    } else {
        picture = "spotify-background-login-iphone-landscape";
        label1Top_ = 130;
        action1ButtonTop_ = 30;
        headlineSize_ = 24;
        thirdShown = false;
    }
    backgroundImageView_->setImage(Image::named(std::string("MediaLibrary.bundle/") + picture + ".png"));
    for (Button* button : {action1Button_.get(), action2Button_.get()}) {
        button->setContentEdgeInsets(insets);
        button->setTitleFont(Font::boldSystemFont(titleSize));
    }
    action3Button_->setHidden(!thirdShown);
    orientation_ = orientation;
    setNeedsLayout();
}

void PVTSpotifyLoginView::layoutSubviews() {
    View::layoutSubviews();
    // Rotations reach the view as a new size, and the device's traits once it
    // is in a window: the rules are applied again for what holds now.
    const int orientation = currentOrientation();
    if (orientation != orientation_ || isTablet() != laidOutForTablet_) {
        laidOutForTablet_ = isTablet();
        updateSubviews(orientation);
    }
    const Rect b = bounds();
    const Ref<Image> picture = backgroundImageView_->image();
    const Size pictureSize = picture ? picture->size() : Size{b.size.width, b.size.height};
    backgroundImageView_->setFrame({(b.size.width - pictureSize.width) / 2, 0, pictureSize.width, pictureSize.height});

    // The headline shrinks to fit its width, down to half its size, then is cut.
    const double width = std::max(0.0, b.size.width - 2 * kMargin);
    label1_->setFont(Font::named("Avenir", headlineSize_));
    const double natural = label1_->sizeThatFits({1e6, 1e6}).width;
    if (natural > width && natural > 0)
        label1_->setFont(Font::named("Avenir", headlineSize_ * std::max(kSmallestScale, width / natural)));
    const double headlineHeight = label1_->sizeThatFits({width, 1e6}).height;
    label1_->setFrame({kMargin, label1Top_, width, headlineHeight});

    double y = label1Top_ + headlineHeight + action1ButtonTop_;
    const Size first = action1Button_->sizeThatFits({b.size.width, 1e6});
    const double buttonWidth = std::max(first.width, action2Button_->sizeThatFits({b.size.width, 1e6}).width);
    for (Button* button : {action1Button_.get(), action2Button_.get()}) {
        const double height = button->sizeThatFits({b.size.width, 1e6}).height;
        button->setFrame({(b.size.width - buttonWidth) / 2, y, buttonWidth, height});
        y += height + kButtonSpacing;
    }
    const Size third = action3Button_->sizeThatFits({b.size.width, 1e6});
    action3Button_->setFrame({(b.size.width - third.width) / 2, y, third.width, third.height});
}

}  // namespace mixlo
