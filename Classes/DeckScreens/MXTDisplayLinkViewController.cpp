// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/MXTDisplayLinkViewController.h"

#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/Keys/AppNotifications.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/Application.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTDisplayLinkViewController, ViewController) {
    builder.mainThreadOnly().property("displayLinkPaused", &MXTDisplayLinkViewController::isDisplayLinkPaused,
                                      &MXTDisplayLinkViewController::setDisplayLinkPaused);
}

MXTDisplayLinkViewController::~MXTDisplayLinkViewController() {
    if (setupTimer_) setupTimer_->invalidate();
}

void MXTDisplayLinkViewController::setDisplayLinkPaused(bool paused) {
    if (paused == displayLinkPaused_) return;
    if (displayLink_) displayLink_->setPaused(paused);
    displayLinkPaused_ = paused;
}

bool MXTDisplayLinkViewController::isOpenGLPermitted() const {
    AppDelegateState* app = AppDelegateState::current();
    if (!app || !app->appDidFinishLaunching()) return true;
    return Application::shared().applicationState() == ApplicationState::Active;
}

void MXTDisplayLinkViewController::displayLinkCallback(DisplayLink*) {}

void MXTDisplayLinkViewController::setupDisplayLink() {
    if (displayLink_) return;
    displayLink_ = make<DisplayLink>(Ref<Object>(this), [this](DisplayLink& link) { onDisplayLink(link); });
    displayLink_->setFrameInterval(displayLinkFrameInterval());
    displayLink_->setPaused(displayLinkPaused_);
    if (currentRunLoopMode_) displayLink_->add(*currentRunLoopMode_);
}

void MXTDisplayLinkViewController::setRunLoopMode(std::optional<std::string> mode) {
    if (mode == currentRunLoopMode_) return;
    if (currentRunLoopMode_ && displayLink_ && displayLink_->clock())
        displayLink_->remove(*displayLink_->clock(), *currentRunLoopMode_);
    currentRunLoopMode_ = std::move(mode);
    if (currentRunLoopMode_ && displayLink_) displayLink_->add(*currentRunLoopMode_);
}

void MXTDisplayLinkViewController::onDisplayLink(DisplayLink& link) {
    if (isOpenGLPermitted()) displayLinkCallback(&link);
}

void MXTDisplayLinkViewController::refreshDisplayLink() {
    if (isOpenGLPermitted()) displayLinkCallback(nullptr);
}

void MXTDisplayLinkViewController::flushDisplayLink() {
    if (isOpenGLPermitted()) displayLinkFlush();
}

void MXTDisplayLinkViewController::applicationDidBecomeActive() {
    // The delayed call holds the controller weakly: a controller gone by then sets up nothing.
    WeakRef<MXTDisplayLinkViewController> weak(this);
    if (setupTimer_) setupTimer_->invalidate();
    setupTimer_ = RunLoop::main().performAfterDelay(kSetupDelay, [weak] {
        if (Ref<MXTDisplayLinkViewController> self = weak.lock()) self->setupDisplayLink();
    });
}

void MXTDisplayLinkViewController::applicationWillResignActive() {
    if (displayLink_) {
        Ref<DisplayLink> link = std::move(displayLink_);
        link->invalidate();
    }
    flushDisplayLink();
}

void MXTDisplayLinkViewController::popUpChanged(bool shown) {
    setRunLoopMode(std::string(shown ? kCommonRunLoopModes : kDefaultRunLoopMode));
}

void MXTDisplayLinkViewController::viewDidLoad() {
    auto& center = NotificationCenter::defaultCenter();
    WeakRef<MXTDisplayLinkViewController> weak(this);
    becomeActiveObserver_ = center.addObserver(kQOTApplicationDidBecomeActive, nullptr, [weak](const Notification&) {
        if (Ref<MXTDisplayLinkViewController> self = weak.lock()) self->applicationDidBecomeActive();
    });
    resignActiveObserver_ = center.addObserver(kQOTApplicationWillResignActive, nullptr, [weak](const Notification&) {
        if (Ref<MXTDisplayLinkViewController> self = weak.lock()) self->applicationWillResignActive();
    });
    currentRunLoopMode_ = kDefaultRunLoopMode;
    popUpObserver_ = center.addObserver(kQOTPopUpDidChange, nullptr, [weak](const Notification& n) {
        if (Ref<MXTDisplayLinkViewController> self = weak.lock())
            self->popUpChanged(n.userInfo.get(kQOTPopUpDidChangeShownKey).boolValue());
    });
    ViewController::viewDidLoad();
}

void MXTDisplayLinkViewController::viewWillAppear(bool) { refreshDisplayLink(); }

void MXTDisplayLinkViewController::viewDidAppear(bool) {
    setupDisplayLink();
    if (!displayLinkDisableAutoPause()) setDisplayLinkPaused(false);
}

void MXTDisplayLinkViewController::viewWillDisappear(bool) {
    if (!displayLinkDisableAutoPause()) setDisplayLinkPaused(true);
}

void MXTDisplayLinkViewController::viewDidUnload() {
    becomeActiveObserver_ = nullptr;
    resignActiveObserver_ = nullptr;
    popUpObserver_ = nullptr;
}

}  // namespace mixlo
