// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>

#include "platform/ui/ViewController.h"

namespace mixlo {

// A blank controller that hosts the library while it changes display mode,
// and tells when it has appeared or gone. Without blocks it is a plain
// controller. Main thread.
class PVMediaTransitionViewController : public ViewController {
    MIXLO_OBJECT(PVMediaTransitionViewController)
public:
    using Block = std::function<void()>;

    const Block& viewDidAppearBlock() const { return viewDidAppearBlock_; }
    void setViewDidAppearBlock(Block block) { viewDidAppearBlock_ = std::move(block); }
    const Block& viewDidDisappearBlock() const { return viewDidDisappearBlock_; }
    void setViewDidDisappearBlock(Block block) { viewDidDisappearBlock_ = std::move(block); }

    void viewDidAppear(bool animated) override;
    void viewDidDisappear(bool animated) override;

private:
    Block viewDidAppearBlock_, viewDidDisappearBlock_;
};

}  // namespace mixlo
