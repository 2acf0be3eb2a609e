// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/SdlEventSource.h"

#include <cmath>
#include <limits>

#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/SdlWindowBackend.h"

namespace mixlo {

SdlEventSource& SdlEventSource::shared() {
    // Reachable by wake() until the process ends.
    return SharedInstance<SdlEventSource>::get([] { return std::unique_ptr<SdlEventSource>(new SdlEventSource()); });
}

bool SdlEventSource::retain(Ref<Error>* error) {
    SdlEventSource& self = shared();
    if (self.users_ > 0) {
        ++self.users_;
        return true;
    }
    if (!self.started_) {
        // Stop signals stay with the application's signal thread.
        SDL_SetHint(SDL_HINT_NO_SIGNAL_HANDLERS, "1");
        // A click on an unfocused window is a touch like any other.
        SDL_SetHint(SDL_HINT_MOUSE_FOCUS_CLICKTHROUGH, "1");
        // Touches arrive as fingers; no mouse is made up from them, nor touches from the mouse.
        SDL_SetHint(SDL_HINT_TOUCH_MOUSE_EVENTS, "0");
        SDL_SetHint(SDL_HINT_MOUSE_TOUCH_EVENTS, "0");
        // The window surface is the system's own (shared memory on X11), never a
        // renderer's texture: no second GL stack, and no window re-created for one.
        SDL_SetHint(SDL_HINT_FRAMEBUFFER_ACCELERATION, "0");
        if (SDL_InitSubSystem(SDL_INIT_VIDEO) != 0) {
            return setError(error, Error::make("MixloWindowErrorDomain", 10,
                                               std::string("No display is available: ") + SDL_GetError()));
        }
        self.wakeType_ = SDL_RegisterEvents(1);
        self.started_ = true;
        Pasteboard::general().setClipboard(&self.clipboard_);
    }
    self.users_ = 1;
    RunLoop::main().setEventSource(&self);
    return true;
}

void SdlEventSource::release() {
    SdlEventSource& self = shared();
    if (self.users_ == 0 || --self.users_ > 0) return;
    // The video system stays up for the next window: starting it again after
    // a quit is not reliable on X11. The program ends it with shutDown().
    RunLoop::main().setEventSource(nullptr);
    self.held_.clear();
    self.windows_.clear();
}

void SdlEventSource::shutDown() {
    SdlEventSource& self = shared();
    if (!self.started_ || self.users_ > 0) return;
    self.started_ = false;
    Pasteboard::general().setClipboard(nullptr);
    SDL_QuitSubSystem(SDL_INIT_VIDEO);
    SDL_Quit();
}

void SdlEventSource::addWindow(SdlWindowBackend& backend) { windows_[backend.windowId()] = &backend; }

void SdlEventSource::removeWindow(SdlWindowBackend& backend) {
    auto it = windows_.find(backend.windowId());
    if (it != windows_.end() && it->second == &backend) windows_.erase(it);
}

void SdlEventSource::wait(double seconds) {
    if (!held_.empty()) return;
    SDL_Event event;
    int got;
    if (std::isinf(seconds) || seconds > std::numeric_limits<int>::max() / 1000.0) {
        got = SDL_WaitEvent(&event);
    } else {
        // Rounded up: waking a hair early would only lead to a second wait.
        got = SDL_WaitEventTimeout(&event, static_cast<int>(std::ceil(seconds * 1000.0)));
    }
    if (got) held_.push_back(event);
}

void SdlEventSource::wake() {
    SDL_Event event{};
    event.type = wakeType_;
    SDL_PushEvent(&event);
}

int SdlEventSource::dispatch() {
    if (users_ == 0) return 0;
    int count = 0;
    SDL_Event event;
    for (;;) {
        if (!held_.empty()) {
            event = held_.front();
            held_.pop_front();
        } else if (!SDL_PollEvent(&event)) {
            break;
        }
        if (event.type == wakeType_) continue;  // its work is the run loop's posted blocks
        deliver(event);
        ++count;
        if (users_ == 0) break;  // a handler closed the last window
    }
    return count;
}

void SdlEventSource::deliver(const SDL_Event& event) {
    std::uint32_t id = 0;
    switch (event.type) {
    case SDL_WINDOWEVENT:
        id = event.window.windowID;
        break;
    case SDL_MOUSEBUTTONDOWN:
    case SDL_MOUSEBUTTONUP:
        id = event.button.windowID;
        break;
    case SDL_MOUSEMOTION:
        id = event.motion.windowID;
        break;
    case SDL_MOUSEWHEEL:
        id = event.wheel.windowID;
        break;
    case SDL_FINGERDOWN:
    case SDL_FINGERUP:
    case SDL_FINGERMOTION:
        id = event.tfinger.windowID;
        break;
    case SDL_KEYDOWN:
    case SDL_KEYUP:
        id = event.key.windowID;
        break;
    case SDL_TEXTINPUT:
        id = event.text.windowID;
        break;
    case SDL_TEXTEDITING:
        id = event.edit.windowID;
        break;
    default:
        return;
    }
    auto it = windows_.find(id);
    // A touch screen may not name a window: it belongs to the only one.
    if (it == windows_.end() && id == 0 && windows_.size() == 1) it = windows_.begin();
    if (it != windows_.end()) it->second->handle(event);
}

}  // namespace mixlo
