// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTAbstractDeckContainerViewController.h"

#include "Classes/DeckScreens/DeckSwitching.h"
#include "Classes/DeckScreens/QOTMainViewController.h"
#include "Classes/DeckScreens/ViewHelpers.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/ui/ImageView.h"
#include "platform/ui/Transaction.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTAbstractDeckContainerViewController, MXTDisplayLinkViewController) {
    builder.mainThreadOnly().property(
        "deckContainerView", [](MXTAbstractDeckContainerViewController& c) { return Value(c.deckContainerView_); },
        [](MXTAbstractDeckContainerViewController& c, const Value& v) { c.deckContainerView_ = v.objectAs<View>(); });
}

MXTAbstractDeckContainerViewController::MXTAbstractDeckContainerViewController() {
    WeakRef<MXTAbstractDeckContainerViewController> weak(this);
    registerAction("a_selectTurntable", [weak](Control& sender) {
        if (auto self = weak.lock()) self->a_selectTurntable(sender);
    });
}

MXTAbstractDeckContainerViewController::~MXTAbstractDeckContainerViewController() = default;

void MXTAbstractDeckContainerViewController::viewDidLoad() {
    WeakRef<MXTAbstractDeckContainerViewController> weak(this);
    crossfadeObservation_ = MXModel::sharedMXModel().observe("mixer.masterCrossfade", ObservingNew | ObservingOld,
                                                             [weak](const Change& change) {
                                                                 if (auto self = weak.lock())
                                                                     self->crossfadeChanged(change);
                                                             });
    automixObserver_ = NotificationCenter::defaultCenter().addObserver(kQOAutomixRampedToTurntable, nullptr,
                                                                       [weak](const Notification& n) {
                                                                           if (auto self = weak.lock())
                                                                               self->automixDidRampToTurntable(n);
                                                                       });
    MXTDisplayLinkViewController::viewDidLoad();
}

void MXTAbstractDeckContainerViewController::viewWillAppear(bool animated) {
    layoutDecks();
    MXTDisplayLinkViewController::viewWillAppear(animated);
}

void MXTAbstractDeckContainerViewController::layoutDecks() {
    if (!deckContainerView_ || animatingSlides_ > 0) return;
    const Rect bounds = deckContainerView_->bounds();
    const int shown = current_ == decks_[1].get() ? 1 : 0;
    Transaction::begin();
    Transaction::setDisableActions(true);
    for (int i = 0; i < 2; ++i)
        if (decks_[i] && decks_[i]->isViewLoaded())
            decks_[i]->view()->setFrame(
                {bounds.size.width * (i - shown), bounds.origin.y, bounds.size.width, bounds.size.height});
    Transaction::commit();
}

bool MXTAbstractDeckContainerViewController::selectTurntable(int turntableNumber, bool animated, bool forAutomix) {
    const int t = turntableNumber == 1 ? 0 : 1;
    if (!decks_[t] || current_ == decks_[t].get()) return false;
    current_ = decks_[t].get();
    if (!animated || !deckContainerView_ || !isViewLoaded()) {
        layoutDecks();
        return true;
    }
    std::vector<Snapshot> entries = snapshotsFlyingTo(t);
    willAnimateDeckContainer();
    ++animatingSlides_;
    refreshDisplayLink();
    Ref<MXTAbstractDeckViewController> decks[2] = {decks_[0], decks_[1]};
    Ref<View> container = deckContainerView_;
    WeakRef<MXTAbstractDeckContainerViewController> weak(this);
    animateOrExecuteWithDuration(
        deckSlideDuration(forAutomix), 0, 0,
        [decks, t, entries, container] {
            for (int i = 0; i < 2; ++i) {
                Rect frame = decks[i]->view()->frame();
                frame.origin.x = frame.size.width * (i - t);
                decks[i]->view()->setFrame(frame);
            }
            for (const Snapshot& e : entries)
                e.imageView->setFrame(e.newView->convertRect(e.newImageRect, container.get()));
        },
        [weak, entries](bool) {
            for (const Snapshot& e : entries) {
                e.oldView->setHidden(false);
                e.newView->setHidden(false);
                e.imageView->removeFromSuperview();
            }
            auto self = weak.lock();
            if (!self) return;
            // A slide begun during this one ends the animation when it ends.
            if (--self->animatingSlides_ > 0) return;
            self->didAnimateDeckContainer();
        });
    return true;
}

// Pictures of the outgoing deck's listed views, placed over them, that fly
// to the incoming deck's matching views; both stay hidden meanwhile.
std::vector<MXTAbstractDeckContainerViewController::Snapshot> MXTAbstractDeckContainerViewController::snapshotsFlyingTo(
    int target) {
    std::vector<Snapshot> entries;
    if (!decks_[0] || !decks_[1]) return entries;
    const std::vector<View*> olds = decks_[1 - target]->viewsAnimatedBetweenDecks();
    const std::vector<View*> news = decks_[target]->viewsAnimatedBetweenDecks();
    for (std::size_t i = 0; i < std::min(olds.size(), news.size()); ++i) {
        View* oldView = olds[i];
        View* newView = news[i];
        if (!oldView || !newView || oldView->isHidden() || newView->isHidden() || oldView->alpha() == 0 ||
            newView->alpha() == 0)
            continue;
        auto picture = make<ImageView>(oldView->snapshotImage());
        picture->setFrame(oldView->convertRect(oldView->bounds(), deckContainerView_.get()));
        Ref<Layer> shown = oldView->layer().presentationLayer();
        picture->setAlpha(shown ? shown->opacity() : oldView->alpha());
        deckContainerView_->addSubview(picture);
        entries.push_back({Ref<View>(oldView), Ref<View>(newView), picture, newView->bounds()});
        oldView->setHidden(true);
        newView->setHidden(true);
    }
    return entries;
}

void MXTAbstractDeckContainerViewController::willAnimateDeckContainer() {
    for (auto& deck : decks_)
        if (deck) deck->willAnimateDeck();
}

void MXTAbstractDeckContainerViewController::didAnimateDeckContainer() {
    for (auto& deck : decks_)
        if (deck) deck->didAnimateDeck();
}

void MXTAbstractDeckContainerViewController::crossfadeChanged(const Change& change) {
    if (change.oldValue.isNil() || change.newValue.isNil()) return;
    Ref<Object> model = QOTMainViewController::actionModel();
    const bool modifier = model && model->valueForKeyPath("application.modifier").boolValue();
    const std::optional<int> target =
        crossfaderFollowTarget(change.oldValue.doubleValue(), change.newValue.doubleValue(), modifier);
    if (!target) return;
    locked_[*target == 1 ? 1 : 0] = false;
    if (!locked_[*target - 1]) selectTurntable(*target, true, false);
}

void MXTAbstractDeckContainerViewController::a_selectTurntable(Control& sender) {
    const int n = int(sender.tag());
    if (const std::optional<int> lock = deckIndexToLock(n, MXModel::sharedMXModel().mixer()->masterCrossfade()))
        locked_[*lock] = true;
    selectTurntable(n, true);
}

void MXTAbstractDeckContainerViewController::automixDidRampToTurntable(const Notification& notification) {
    if (auto* deck = dynamic_cast<Turntable*>(notification.object))
        selectTurntable(deck->turntableNumber(), true, true);
}

View* MXTAbstractDeckContainerViewController::turntableView(int turntableNr) {
    if (turntableNr != 1 && turntableNr != 2) return nullptr;
    MXTAbstractDeckViewController* deck = decks_[turntableNr - 1].get();
    return deck ? deck->turntableView() : nullptr;
}

View* MXTAbstractDeckContainerViewController::vinylAnimationContentView(int turntableNr) {
    MXTAbstractDeckViewController* deck = decks_[turntableNr == 2 ? 1 : 0].get();
    return deck && deck == current_ ? deck->vinylAnimationContentView() : nullptr;
}

View* MXTAbstractDeckContainerViewController::vinylAnimationTurntableView(int turntableNr) {
    MXTAbstractDeckViewController* deck = decks_[turntableNr == 2 ? 1 : 0].get();
    return deck && deck == current_ ? deck->vinylAnimationTurntableView() : nullptr;
}

// The deck not shown is slid to first, so the rectangle is where its button ends up.
Rect MXTAbstractDeckContainerViewController::libraryButtonRectForTurntableNr(int turntableNr, View* inView) {
    MXTAbstractDeckViewController* deck = decks_[turntableNr == 2 ? 1 : 0].get();
    if (!deck) return {};
    if (deck != current_) selectTurntable(turntableNr == 2 ? 2 : 1, true);
    Control* button = deck->libraryButton();
    if (!button) return {};
    if (!deckContainerView_) return button->convertRect(button->bounds(), inView);
    // Where the slide ends: the deck's view at the container's origin.
    Rect r = button->convertRect(button->bounds(), deck->view());
    r.origin.x += deckContainerView_->bounds().origin.x;
    r.origin.y += deckContainerView_->bounds().origin.y;
    return deckContainerView_->convertRect(r, inView);
}

void MXTAbstractDeckContainerViewController::showWaveformView(bool show, bool animated) {
    for (auto& deck : decks_)
        if (deck) deck->showWaveformView(show, animated);
}

void MXTAbstractDeckContainerViewController::showSampler(bool show, bool animated) {
    for (auto& deck : decks_)
        if (deck) deck->showSampler(show, animated);
}

void MXTAbstractDeckContainerViewController::displayLinkCallback(DisplayLink* link) {
    if (current_) current_->displayLinkCallback(link);
}

void MXTAbstractDeckContainerViewController::displayLinkFlush() {
    for (auto& deck : decks_)
        if (deck) deck->displayLinkFlush();
}

}  // namespace mixlo
