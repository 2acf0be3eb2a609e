// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Previewing.h"

namespace mixlo {

// Keeps one list of a screen registered for pressure peeks exactly while
// the screen's traits say touches carry a pressure; the registration goes
// with it. Main thread.
class PVMediaPeekRegistration {
public:
    PVMediaPeekRegistration() = default;
    ~PVMediaPeekRegistration() { update(false, nullptr, nullptr); }
    PVMediaPeekRegistration(const PVMediaPeekRegistration&) = delete;
    PVMediaPeekRegistration& operator=(const PVMediaPeekRegistration&) = delete;

    void update(const ViewController& screen, View& list, PreviewingDelegate& delegate) {
        update(screen.traitCollection().forceTouchCapability == ForceTouchCapability::Available, &list, &delegate);
    }
    bool isRegistered() const { return static_cast<bool>(previewing_); }
    bool owns(const Previewing& previewing) const { return previewing_.get() == &previewing; }

private:
    void update(bool wanted, View* list, PreviewingDelegate* delegate) {
        if (previewing_ && (!wanted || previewing_->sourceView() != list)) {
            previewing_->unregister();
            previewing_ = nullptr;
        }
        if (wanted && !previewing_ && list && delegate) previewing_ = Previewing::registerView(*list, *delegate);
    }

    Ref<Previewing> previewing_;
};

}  // namespace mixlo
