// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <array>
#include <string>
#include <vector>

#include "Classes/ScreenSupport/MXTAbstractDeckToolViewController.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Control.h"

namespace mixlo {

// A tool bar over a content area showing one of up to five deck tools, named
// by class. Each tool is made the first time it is chosen and kept; a change
// cross-fades over 0.15 s. The choice lives in the state dictionary under
// selectedToolUserDefaultsKey, and writing a tool's class name there switches
// the container, on screen or not. Main thread.
class MXTToolsContainerViewController : public MXTAbstractDeckToolViewController {
    MIXLO_OBJECT(MXTToolsContainerViewController)
public:
    static constexpr std::size_t kMaxTools = 5;
    static constexpr double kToolTransitionDuration = 0.15;

    explicit MXTToolsContainerViewController(int turntableNumber, int viewMode = 0,
                                             std::optional<std::string> nibName = std::nullopt);
    ~MXTToolsContainerViewController() override;

    const std::vector<std::string>& toolNames() const { return toolNames_; }
    // Names past the fifth are dropped.
    void setToolNames(std::vector<std::string> names);
    std::size_t toolCount() const { return toolNames_.size(); }

    View* contentView() const { return contentView_.get(); }
    View* toolbarView() const { return toolbarView_.get(); }

    std::string selectedToolUserDefaultsKey() const;
    // The slot of the shown tool; before any was shown, the first empty slot;
    // -1 without tools.
    int selectedToolNum() const;
    // YES when the shown tool changed. Refused (NO) while a change runs.
    bool setSelectedToolNum(int n, bool animated = true);
    MXTAbstractDeckToolViewController* selectedToolController() const { return selected_; }
    MXTAbstractDeckToolViewController* toolController(std::size_t slot) const {
        return slot < kMaxTools ? tools_[slot].get() : nullptr;
    }

    // Every tool-bar button's action; its tag is the tool's number. A tap on
    // the shown tool moves a nested container on to its next tool.
    void a_selectTool(Control& sender);

    Size contentSizeForViewInPopover() { return view()->frame().size; }

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;

private:
    void selectionChanged(const Value& name);

    std::array<Ref<MXTAbstractDeckToolViewController>, kMaxTools> tools_;
    MXTAbstractDeckToolViewController* selected_ = nullptr;  // one of tools_
    Ref<View> contentView_, toolbarView_;
    std::vector<std::string> toolNames_;
    bool transitioning_ = false;
    Ref<Observation> selectionObservation_;
};

}  // namespace mixlo
