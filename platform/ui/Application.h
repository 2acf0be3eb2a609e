// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/Window.h"

namespace mixlo {

enum class ApplicationState { Active = 0, Inactive = 1, Background = 2 };

// The running application's state and its window. The application delegate
// sets the state on its paths (launch, minimise, restore, stop); the key
// window is the one the program opened (on screen or headless). Main thread
// only; the shared instance lives until the process ends.
class Application : public Object, public Responder {
    MIXLO_OBJECT(Application)
public:
    static Application& shared();

    // Observable as "applicationState" (the enumeration's number). Inactive until launched.
    ApplicationState applicationState() const { return state_; }
    void setApplicationState(ApplicationState state);

    Window* keyWindow() const { return keyWindow_.get(); }
    // Held until replaced; the program clears it before it ends.
    void setKeyWindow(Ref<Window> window) { keyWindow_ = std::move(window); }

    // Sends an action to no particular target: the first responder along
    // the chain (of the sender's window, else the key window) that has an
    // action of that name performs it; with no first responder the walk
    // starts at the sender. Answers whether anyone did.
    bool sendAction(std::string_view name, Control& sender);

    // The desktop offers no mono-audio accessibility setting: NO unless set.
    bool isMonoAudioEnabled() const { return monoAudio_; }
    void setMonoAudioEnabled(bool on) { monoAudio_ = on; }

private:
    ApplicationState state_ = ApplicationState::Inactive;
    bool monoAudio_ = false;
    Ref<Window> keyWindow_;
};

}  // namespace mixlo
