// SPDX-License-Identifier: GPL-3.0-or-later
// How the library changes between the panel and full screen: the mode
// itself, the two pictures that cover the change and the three steps the
// application runs around its frame animation.
#include "Classes/LibraryScreens/PVMediaLibraryViewController.h"
#include "Classes/Themes/PVMediaLibraryThemeManager.h"
#include "External/MediaLibrary/MediaLibrary/Model/PVMediaAudioPlayer.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {

constexpr double kOldFormOutToPanel = 0.3;
constexpr double kOldFormOutToFullScreen = 0.1;
constexpr double kNewFormInToPanel = 0.2;
constexpr double kNewFormInToPanelDelay = 0.15;
constexpr double kNewFormInToFullScreen = 0.3;
constexpr double kQueueButtonIn = 0.2;
constexpr double kQueueButtonInDelay = 0.5;
constexpr double kCornerRadius = 5.0;
// The new form's picture stretches with the frame but keeps its top bar and
// its right end (where the bar's buttons sit) unscaled.
constexpr EdgeInsets kNewFormCaps{50, 0, 0, 50};

int orientationOf(const View& view) {
    const Window* window = view.window();
    return window ? window->interfaceOrientation() : 1;
}

}  // namespace

void PVMediaLibraryViewController::toggleDisplayMode() {
    if (Ref<PVMediaAudioPlayer> player = PVMediaAudioPlayer::sharedPlayer()) player->unloadCurrentItem();
    setDisplayMode(displayMode_ == 1 ? 0 : 1, true);
    if (delegate()) delegate()->libraryDidChangedDisplayMode(*this);
}

void PVMediaLibraryViewController::setDisplayMode(std::int32_t mode, bool animate) {
    if (mode == displayMode_) return;
    const bool snapshots = animate && isViewLoaded();
    Ref<Image> before = snapshots ? snapshotWithoutContent() : nullptr;
    displayMode_ = mode;
    UserDefaults::standard().setObject(Value(std::int64_t(displayMode_)), kPVMediaLibraryDisplayMode);
    for (const Ref<PVMediaSourceViewController>& source : sources_) source->displayModeDidChange(displayMode_);
    updateCancelItem();
    if (!snapshots) return;
    if (animationView1_) animationView1_->removeFromSuperview();
    if (animationView2_) animationView2_->removeFromSuperview();
    animationView1_ = makeAnimationView(before);
    animationView2_ = makeAnimationView(nullptr);
    animationView2_->setAlpha(0);
    view()->addSubview(animationView2_);
    view()->addSubview(animationView1_);
}

Ref<ImageView> PVMediaLibraryViewController::makeAnimationView(Ref<Image> image) {
    auto imageView = make<ImageView>(std::move(image));
    imageView->setFrame(view()->bounds());
    imageView->setContentMode(0);
    imageView->setAutoresizingMask(AutoresizingFlexibleWidth | AutoresizingFlexibleHeight);
    imageView->layer().setCornerRadius(kCornerRadius);
    imageView->setClipsToBounds(true);
    return imageView;
}

Ref<Image> PVMediaLibraryViewController::snapshotWithoutContent() {
    std::vector<View*> hidden;
    auto leaveOut = [&hidden](View* view) {
        if (view && !view->isHidden()) {
            view->setHidden(true);
            hidden.push_back(view);
        }
    };
    if (current_) {
        if (auto* nav = dynamic_cast<NavigationController*>(current_->tabController().selectedViewController()))
            if (ViewController* top = nav->topViewController(); top && top->isViewLoaded()) leaveOut(top->view());
        if (NavigationController* queue = current_->queueNavController(); queue && !queue->viewControllers().empty())
            if (auto* list = dynamic_cast<TableViewController*>(queue->viewControllers().front().get());
                list && list->isViewLoaded())
                leaveOut(&list->tableView());
    }
    Ref<Image> image = view()->snapshotImage();
    for (View* view : hidden) view->setHidden(false);
    return image;
}

void PVMediaLibraryViewController::willBeginDisplayModeTransition() {
    Ref<View> fading = animationView1_;
    if (!fading) return;
    const bool toPanel = displayMode_ == 0;
    View::animate(
        toPanel ? kOldFormOutToPanel : kOldFormOutToFullScreen, 0,
        toPanel ? ViewAnimationCurveLinear : ViewAnimationCurveEaseInOut, [fading] { fading->setAlpha(0); },
        [weak = WeakRef<PVMediaLibraryViewController>(this), fading](bool) {
            fading->removeFromSuperview();
            if (Ref<PVMediaLibraryViewController> self = weak.lock(); self && self->animationView1_ == fading)
                self->animationView1_ = nullptr;
        });
}

void PVMediaLibraryViewController::willAnimateDisplayModeTransition() {
    if (!current_ || !isViewLoaded()) return;
    const bool toPanel = displayMode_ == 0;
    TraitCollection forced;
    forced.horizontalSizeClass = toPanel ? UserInterfaceSizeClass::Compact : UserInterfaceSizeClass::Regular;
    setOverrideTraitCollection(forced, current_.get());
    current_->updateTabBar(orientationOf(*view()));
    if (PVMediaTabBar* bar = current_->tabController().tabBar()) bar->updateItemButtonsAppearance();
    if (auto* nav = dynamic_cast<NavigationController*>(current_->tabController().selectedViewController()))
        if (ViewController* top = nav->topViewController())
            if (View* title = top->navigationItem().titleView()) title->sizeToFit();
    Ref<Image> after = snapshotWithoutContent();
    current_->tabController().view()->setHidden(true);
    if (Ref<View> cover = animationView2_) {
        if (auto* imageView = dynamic_cast<ImageView*>(cover.get()))
            imageView->setImage(after ? after->resizable(kNewFormCaps) : nullptr);
        View::animate(toPanel ? kNewFormInToPanel : kNewFormInToFullScreen, toPanel ? kNewFormInToPanelDelay : 0,
                      ViewAnimationCurveEaseOut, [cover] { cover->setAlpha(1); });
    }
    // Released until the next size-class update sets one for the new size.
    setOverrideTraitCollection(std::nullopt, current_.get());
}

void PVMediaLibraryViewController::didFinishDisplayModeTransition() {
    if (!current_ || !isViewLoaded()) return;
    current_->updateTabBar(orientationOf(*view()));
    current_->tabController().view()->setHidden(false);
    if (Ref<Button> button(current_->queueButton()); button) {
        if (displayMode_ == 0) {
            button->removeFromSuperview();
        } else {
            button->setAlpha(0);
            View::animate(kQueueButtonIn, kQueueButtonInDelay, ViewAnimationCurveEaseInOut,
                          [button] { button->setAlpha(1); });
        }
    }
    const Ref<PVTTheme>& theme = PVMediaLibraryThemeManager::sharedManager().theme();
    if (theme) view()->setBackgroundColor(theme->viewBackgroundColor());
}

}  // namespace mixlo
