// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/Previewing.h"

#include <algorithm>

#include "platform/ui/Font.h"
#include "platform/ui/Label.h"
#include "platform/ui/Window.h"

namespace mixlo {

namespace {

constexpr double kDefaultCardHeight = 175, kActionGap = 10;

}  // namespace

// Watches the pressure of the touches on the source view. It decides only
// once a press is firm enough (or the finger lifts), so taps, holds and
// scrolls go on as usual until then; once the card shows it has the touch.
class Previewing::PressRecognizer final : public GestureRecognizer {
public:
    explicit PressRecognizer(Previewing& owner) : owner_(&owner) {}
    void detach() { owner_ = nullptr; }

    void touchesBegan(const Touches& touches, const TouchEvent&) override {
        if (touches.empty()) return;
        Touch& t = *touches.front();
        if (state() != GestureState::Possible || &t != this->touches().front().get()) return;
        if (owner_) owner_->pressStart_ = t.locationInView(nullptr);
        press(t);
    }
    void touchesMoved(const Touches& touches, const TouchEvent&) override {
        if (!touches.empty() && touches.front() == this->touches().front()) press(*touches.front());
    }
    void touchesEnded(const Touches& touches, const TouchEvent&) override {
        if (touches.empty() || touches.front() != this->touches().front()) return;
        if (state() == GestureState::Possible) {
            setState(GestureState::Failed);
            return;
        }
        if (owner_) owner_->pressEnded(touches.front()->locationInView(nullptr));
        if (state() == GestureState::Began || state() == GestureState::Changed) setState(GestureState::Ended);
    }
    void touchesCancelled(const Touches& touches, const TouchEvent& event) override {
        if (owner_) owner_->endPeek();
        if (state() == GestureState::Possible)
            setState(GestureState::Failed);
        else if (state() == GestureState::Began || state() == GestureState::Changed)
            setState(GestureState::Cancelled);
        (void)touches, (void)event;
    }

private:
    void press(Touch& t) {
        if (!owner_ || !view()) return;
        const Point inSource = t.locationInView(owner_->source_);
        if (state() == GestureState::Possible) {
            if (t.force() < kPeekForce) return;
            Ref<Previewing> keep(owner_);
            // A firm press where nothing can be previewed is no peek at all.
            setState(owner_->beginPeek(inSource) ? GestureState::Began : GestureState::Failed);
            if (state() != GestureState::Began) return;
        } else if (state() != GestureState::Began && state() != GestureState::Changed) {
            return;
        } else {
            setState(GestureState::Changed);
        }
        Ref<Previewing> keep(owner_);
        owner_->pressChanged(inSource, t.force(), t.locationInView(nullptr));
    }

    Previewing* owner_;
};

// Dims the window under the card and takes Return while it shows.
class Previewing::DimView final : public View {
public:
    explicit DimView(Previewing& owner) : owner_(&owner) {}
    void detach() { owner_ = nullptr; }
    bool keyDown(const KeyEvent& event) override {
        if (event.input != "\r" || !owner_) return false;
        Ref<Previewing> keep(owner_);
        owner_->commit();
        return true;
    }

private:
    Previewing* owner_;
};

MIXLO_DEFINE_CLASS(Previewing, Object) { builder.mainThreadOnly(); }

Ref<Previewing> Previewing::registerView(View& source, PreviewingDelegate& delegate) {
    auto previewing = make<Previewing>();
    previewing->source_ = &source;
    previewing->delegate_ = &delegate;
    previewing->recognizer_ = make<PressRecognizer>(*previewing);
    source.addGestureRecognizer(previewing->recognizer_);
    return previewing;
}

Previewing::~Previewing() { unregister(); }

void Previewing::unregister() {
    endPeek();
    if (recognizer_) {
        static_cast<PressRecognizer&>(*recognizer_).detach();
        if (source_) source_->removeGestureRecognizer(recognizer_.get());
    }
    recognizer_ = nullptr;
    source_ = nullptr;
    delegate_ = nullptr;
}

std::vector<std::string> Previewing::shownActionTitles() const {
    std::vector<std::string> titles;
    if (!actionRows_.empty())
        for (const PreviewAction& a : actions_) titles.push_back(a.title);
    return titles;
}

bool Previewing::beginPeek(Point inSource) {
    Window* window = source_ ? source_->window() : nullptr;
    if (!window || !delegate_ || card_) return false;
    sourceRect_ = {};
    Ref<ViewController> card = delegate_->previewingViewControllerForLocation(*this, inSource);
    if (!card || !source_ || source_->window() != window) return false;
    card_ = card;
    auto dim = make<DimView>(*this);
    dim->setBackgroundColor(Color::rgba(0, 0, 0, kDimAlpha));
    dim->setFrame(window->bounds());
    dim_ = dim;
    card->beginAppearanceTransition(true, false);
    View* cardView = card->view();
    cardView->setClipsToBounds(true);
    // The finger that peeks is still on the source view: nothing on the card is for touching.
    cardView->setUserInteractionEnabled(false);
    dim->addSubview(Ref<View>(cardView));
    layoutCard();
    window->addSubview(dim);
    previousFirstResponder_ = WeakRef<View>(window->firstResponder());
    dim->becomeFirstResponder();
    card->endAppearanceTransition();
    return true;
}

void Previewing::pressChanged(Point, double force, Point inWindow) {
    if (!card_) return;
    if (force >= kCommitForce) {
        commit();
        return;
    }
    if (actionRows_.empty() && pressStart_.y - inWindow.y >= kActionDrag) showActions();
}

void Previewing::pressEnded(Point inWindow) {
    if (!card_) return;
    std::function<void()> picked;
    for (std::size_t i = 0; i < actionRows_.size() && i < actions_.size(); ++i)
        if (actionRows_[i]->frame().contains(dim_->convertPointFrom(inWindow, nullptr))) picked = actions_[i].handler;
    // The card's controller stays alive for its action, though no longer shown.
    Ref<ViewController> card = card_;
    endPeek();
    if (picked) picked();
}

void Previewing::commit() {
    if (!card_) return;
    Ref<ViewController> card = card_;
    Ref<Previewing> keep(this);
    endPeek();
    if (delegate_) delegate_->previewingCommitViewController(*this, *card);
}

void Previewing::endPeek() {
    if (!card_) return;
    Ref<ViewController> card = std::move(card_);
    Ref<View> dim = std::move(dim_);
    card_ = nullptr;
    dim_ = nullptr;
    actions_.clear();
    actionRows_.clear();
    static_cast<DimView&>(*dim).detach();
    card->beginAppearanceTransition(false, false);
    const bool hadFocus = dim->isFirstResponder();
    Window* window = dim->window();
    dim->removeFromSuperview();
    card->view()->removeFromSuperview();
    card->view()->setUserInteractionEnabled(true);
    card->endAppearanceTransition();
    if (hadFocus && window)
        if (Ref<View> previous = previousFirstResponder_.lock(); previous && previous->window() == window)
            previous->becomeFirstResponder();
}

void Previewing::showActions() {
    auto* provider = dynamic_cast<PreviewActionProvider*>(card_.get());
    if (!provider) return;
    actions_ = provider->previewActionItems();
    for (const PreviewAction& action : actions_) {
        auto row = make<Label>();
        row->setText(action.title);
        row->setFont(Font::systemFont(20));
        row->setTextAlignment(TextAlignment::Center);
        row->setTextColor(source_ ? source_->tintColor() : Color::rgba(0, 0.48, 1));
        row->setBackgroundColor(Color::white(0.97));
        dim_->addSubview(row);
        actionRows_.push_back(row);
    }
    layoutCard();
}

void Previewing::layoutCard() {
    const Rect area = dim_->bounds();
    const Size preferred = card_->preferredContentSize();
    const double width = std::min(area.size.width, preferred.width > 0 ? preferred.width : kCardWidth);
    const double height = preferred.height > 0 ? preferred.height : kDefaultCardHeight;
    const double rows = actionRows_.empty() ? 0 : kActionGap + kActionHeight * static_cast<double>(actionRows_.size());
    const double x = area.midX() - width / 2;
    double y = std::max(0.0, area.midY() - (height + rows) / 2);
    card_->view()->setFrame({x, y, width, height});
    y += height + kActionGap;
    for (const Ref<View>& row : actionRows_) {
        row->setFrame({x, y, width, kActionHeight - 1});
        y += kActionHeight;
    }
}

}  // namespace mixlo
