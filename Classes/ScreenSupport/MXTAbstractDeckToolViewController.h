// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "platform/ui/DisplayLink.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

// The base of every controller that works for one deck: which deck (1 or 2),
// which screen layout it was built for (0 landscape, 1 landscape waveform,
// 2 portrait, 3 portrait waveform, 4 portrait with the controller bar) and
// which interface file describes its view. Subclasses bind in bindControls
// (once, when the view loads) and unbind in unbindControls, which their
// destructor reaches through unbindOnRelease (a base destructor cannot call
// down into a subclass); the owning screen forwards its refresh to displayLinkCallback. Main thread.
class MXTAbstractDeckToolViewController : public ViewController {
    MIXLO_OBJECT(MXTAbstractDeckToolViewController)
public:
    // No name: the file named after the object's class. The layout's own
    // variant ("-portrait", ...) wins where it exists; the device variants
    // are added as for every controller.
    explicit MXTAbstractDeckToolViewController(int turntableNumber, int viewMode = 0,
                                               std::optional<std::string> nibName = std::nullopt);
    ~MXTAbstractDeckToolViewController() override;

    int turntableNumber() const { return turntableNumber_; }
    // For a panel made by class name and then given its deck: before its view loads.
    void setTurntableNumber(int turntableNumber) {
        if (!loaded_) turntableNumber_ = turntableNumber;
    }
    // For a panel made by class name whose creator picks one of its files: before its view loads.
    void setNibName(std::string nibName) {
        if (!loaded_) nibName_ = std::move(nibName);
    }
    int viewMode() const { return viewMode_; }
    // The height of the tools' bar: taller in portrait.
    double toolbarHeight() const { return viewMode_ == 2 ? 46.0 : 36.0; }

    virtual void bindControls() {}
    virtual void unbindControls() {}
    virtual void displayLinkCallback(DisplayLink* /*link*/) {}
    virtual void displayLinkFlush() {}

    void loadView() override;
    void viewDidLoad() override;
    void viewDidDisappear(bool animated) override;

    // Deck tools the build may lack, made by class name with a deck and a
    // layout; an unknown name logs that it is skipped and gives null.
    using Maker = std::function<Ref<MXTAbstractDeckToolViewController>(int turntableNumber, int viewMode)>;
    static void registerDeckTool(std::string className, Maker maker);
    static void unregisterDeckTool(std::string_view className);
    static Ref<MXTAbstractDeckToolViewController> makeDeckTool(std::string_view className, int turntableNumber,
                                                               int viewMode);

    // The interface file picked for a base name and layout (before the device variants).
    static std::string nibNameForViewMode(const std::string& baseName, int viewMode);

protected:
    // For the destructor of a subclass that binds: unbindControls, when bindControls ran.
    void unbindOnRelease();

private:
    int turntableNumber_;
    int viewMode_;
    std::optional<std::string> nibName_;
    bool loaded_ = false;
};

}  // namespace mixlo
