// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>

#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/DisplayLink.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// Run-loop mode names a display link is added under (modes are one here;
// the names say where a link would run).
inline constexpr const char* kDefaultRunLoopMode = "default";
inline constexpr const char* kCommonRunLoopModes = "common";

// A deck-screen controller that redraws on the screen's refresh: one display
// link, created when the view first appears and dropped when the application
// resigns active, calling displayLinkCallback while drawing is permitted.
// Main thread only.
class MXTDisplayLinkViewController : public ViewController {
    MIXLO_OBJECT(MXTDisplayLinkViewController)
public:
    MXTDisplayLinkViewController() = default;
    explicit MXTDisplayLinkViewController(std::string interfaceName) : ViewController(std::move(interfaceName)) {}
    ~MXTDisplayLinkViewController() override;

    virtual int displayLinkFrameInterval() const { return 1; }
    virtual bool displayLinkDisableAutoPause() const { return false; }
    bool isDisplayLinkPaused() const { return displayLinkPaused_; }
    virtual void setDisplayLinkPaused(bool paused);
    // After launch only while the application is active.
    bool isOpenGLPermitted() const;

    // Per frame (null link: a forced refresh) and on resign-active.
    virtual void displayLinkCallback(DisplayLink* link);
    virtual void displayLinkFlush() {}

    void setupDisplayLink();
    void setRunLoopMode(std::optional<std::string> mode);
    void onDisplayLink(DisplayLink& link);
    void refreshDisplayLink();
    void flushDisplayLink();

    void applicationDidBecomeActive();
    void applicationWillResignActive();
    void popUpChanged(bool shown);

    void viewDidLoad() override;
    virtual void viewWillAppear(bool animated);
    virtual void viewDidAppear(bool animated);
    virtual void viewWillDisappear(bool animated);
    virtual void viewDidUnload();

    DisplayLink* displayLink() const { return displayLink_.get(); }
    const std::optional<std::string>& runLoopMode() const { return currentRunLoopMode_; }

    static constexpr double kSetupDelay = 0.2;  // seconds after become-active

private:
    Ref<DisplayLink> displayLink_;
    std::optional<std::string> currentRunLoopMode_;
    bool displayLinkPaused_ = false;
    Ref<NotificationObserver> becomeActiveObserver_, resignActiveObserver_, popUpObserver_;
    Ref<Timer> setupTimer_;
};

}  // namespace mixlo
