// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "platform/ui/KeyCommand.h"
#include "watch/Screens/MXAWInterfaceController.h"

namespace mixlo::watch {

// The watch's main screen: three pages side by side, deck 1, mixer, deck 2,
// opening on the mixer. A swipe, Left or Right moves one page over 0.3 s;
// dots at the bottom show which page is in view. The page in view is the
// active one while nothing is presented over it; a held touch or "m" shows
// its menu, Escape closes the menu or the modal screen on top. Main thread.
class WatchPagesController final : public ViewController, public KeyCommandProvider {
    MIXLO_OBJECT(WatchPagesController)
public:
    static constexpr double kPageDuration = 0.3;
    static constexpr int kMixerPage = 1;

    explicit WatchPagesController(Size pageSize);
    ~WatchPagesController() override;

    MXAWInterfaceController& page(int index) const { return *pages_.at(std::size_t(index)); }
    int currentPage() const { return current_; }
    void showPage(int index, bool animated);
    // The screen on top: a modal over the page in view, else that page.
    MXAWInterfaceController& topScreen() const;
    // Runs "<Controller>.<action>" on the live screen of that class; false when none has it.
    bool press(const std::string& controllerAndAction);
    // Picks row `row` of the list on the live screen of class `controller`; false when none has a list.
    bool select(const std::string& controller, std::size_t row);

    void loadView() override;
    void viewDidAppear(bool animated) override;

    const std::vector<KeyCommand>* currentKeyCommandsInView(View& view) override;
    void handleKeyCommand(const KeyCommand& command) override;

private:
    void showDots();
    // The page of class `controller`, or the screen of that class presented over a page; null when none is.
    MXAWInterfaceController* liveScreen(const std::string& controller) const;

    Size pageSize_;
    std::vector<Ref<MXAWInterfaceController>> pages_;
    Ref<View> strip_;
    std::vector<Ref<View>> dots_;
    std::vector<KeyCommand> keys_;
    int current_ = kMixerPage;
};

}  // namespace mixlo::watch
