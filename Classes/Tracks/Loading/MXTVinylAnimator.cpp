// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/Loading/MXTVinylAnimator.h"

#include "Classes/App/Support/QOExtensions.h"
#include "platform/ui/Application.h"
#include "platform/ui/Transaction.h"
#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTVinylAnimator, Object) {}

namespace {
VinylAnimationStage* installedStage = nullptr;  // main thread only
}  // namespace

VinylAnimationStage* VinylAnimationStage::current() { return installedStage; }
void VinylAnimationStage::setCurrent(VinylAnimationStage* stage) { installedStage = stage; }

MXTVinylAnimator::MXTVinylAnimator(Ref<Turntable> turntable, Ref<QOTrack> track, MXTVinylAnimatorDelegate* delegate)
    : turntable_(std::move(turntable)), track_(std::move(track)), delegate_(delegate) {
    if (track_) {
        WeakRef<MXTVinylAnimator> weak(this);
        artworkObservation_ = track_->observe("artworkImage", ObservingNone, [weak](const Change&) {
            if (Ref<MXTVinylAnimator> self = weak.lock()) self->updateAnimatedVinylImage();
        });
    }
}

MXTVinylAnimator::~MXTVinylAnimator() {
    if (timer_) timer_->invalidate();
}

VinylLandingView* MXTVinylAnimator::landing() const { return landingView_.lock() ? landing_ : nullptr; }

Ref<Image> MXTVinylAnimator::vinylImage() {
    VinylLandingView* landing = landing_ ? this->landing() : nullptr;
    if (!landing) {
        VinylAnimationStage* stage = VinylAnimationStage::current();
        landing = stage && turntable_ ? stage->landingView(turntable_->turntableNumber()) : nullptr;
    }
    if (landing && landing->vinylWidth() > 0 && track_)
        if (Ref<Image> covered = landing->vinylImageForCoverArtwork(track_->artworkImage())) return covered;
    return platformImageNamed("vinyl.png");
}

void MXTVinylAnimator::startAnimation() {
    if (landed_ || keepAlive_) return;
    keepAlive_ = Ref<MXTVinylAnimator>(this);
    VinylAnimationStage* stage = VinylAnimationStage::current();
    const int deck = turntable_ ? turntable_->turntableNumber() : 0;
    View* content = stage ? stage->contentView(deck) : nullptr;
    VinylLandingView* landing = stage ? stage->landingView(deck) : nullptr;
    View* landingView = landing ? landing->landingView() : nullptr;
    if (!content || !landingView || Application::shared().applicationState() != ApplicationState::Active) {
        land();
        return;
    }
    contentView_ = content;
    landingView_ = landingView;
    landing_ = landing;
    turntable_->setIsPlaying(false);
    landing->setNeedleIsOpen(true);

    Ref<Image> picture = vinylImage();
    const Size size = picture ? picture->size() : Size{landing->vinylWidth(), landing->vinylWidth()};
    destination_ = landingView->convertPoint(landing->vinylCenter(), content);
    animatedVinyl_ = make<Layer>();
    Transaction::begin();
    Transaction::setDisableActions(true);
    animatedVinyl_->setOpaque(false);
    animatedVinyl_->setContents(picture);
    animatedVinyl_->setFrame({0, 0, size.width, size.width});
    // Straight under the platter, just below the content view's bottom edge.
    animatedVinyl_->setPosition({destination_.x, content->bounds().size.height + size.height / 2});
    content->layer().addSublayer(animatedVinyl_);
    Transaction::commit();

    WeakRef<MXTVinylAnimator> weak(this);
    timer_ = Timer::scheduledTimer(kStartDelay, false, [weak](Timer&) {
        if (Ref<MXTVinylAnimator> self = weak.lock()) self->startFlyingAnimation();
    });
}

void MXTVinylAnimator::startFlyingAnimation() {
    if (landed_) return;
    Ref<MXTVinylAnimator> keep(this);
    if (!contentView_.lock() || !animatedVinyl_->superlayer()) {
        land();  // the screen went before the record could fly
        return;
    }
    WeakRef<MXTVinylAnimator> weak(this);
    Transaction::flush();
    Transaction::begin();
    Transaction::setAnimationDuration(kFlightDuration);
    Transaction::setTimingCurve(TimingCurve::easeOut());
    Transaction::setCompletion([weak] {
        if (Ref<MXTVinylAnimator> self = weak.lock()) self->land();
    });
    animatedVinyl_->setPosition(destination_);
    Transaction::commit();
    // The flight's end is reported by drawn frames; a layer or screen that
    // went away draws none, and the track must load all the same.
    timer_ = Timer::scheduledTimer(kFlightDuration + kLandingGrace, false, [weak](Timer&) {
        if (Ref<MXTVinylAnimator> self = weak.lock()) self->land();
    });
}

void MXTVinylAnimator::updateAnimatedVinylImage() {
    if (!animatedVinyl_ || landed_) return;
    animatedVinyl_->setContents(vinylImage());
}

void MXTVinylAnimator::land() {
    if (landed_) return;
    landed_ = true;
    Ref<MXTVinylAnimator> keep = std::move(keepAlive_);
    if (timer_) timer_->invalidate();
    timer_ = nullptr;
    artworkObservation_ = nullptr;
    VinylLandingView* landing = this->landing();
    if (landing && animatedVinyl_ && animatedVinyl_->superlayer())
        landing->setCurrentAnimatedLayer(animatedVinyl_, vinylImage());
    else if (animatedVinyl_)
        animatedVinyl_->removeFromSuperlayer();  // nobody to take it over
    if (delegate_) delegate_->vinylAnimationDidStop(*this);
    if (landing && this->landing()) landing->setNeedleIsOpen(false);
}

}  // namespace mixlo
