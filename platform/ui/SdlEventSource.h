// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <SDL.h>

#include <cstdint>
#include <deque>
#include <map>

#include "platform/runtime/Error.h"
#include "platform/runtime/RunLoop.h"
#include "platform/ui/SdlClipboard.h"

namespace mixlo {

class SdlWindowBackend;

// SDL's video subsystem and its events as the main run loop's event source:
// the loop sleeps in SDL_WaitEventTimeout until an event, its next timer or a
// block posted from another thread (a pushed wake-up event). The loop waits
// in it while a window is open; SDL's video starts with the first window and
// stays until shutDown(), the general pasteboard's text going to and coming
// from the desktop's clipboard meanwhile. Main thread only, except wake().
class SdlEventSource final : public RunLoopEventSource {
public:
    // Starts SDL's video for one more window; false with an error when there is no display.
    static bool retain(Ref<Error>* error);
    static void release();
    // Ends SDL once no window is left (at program exit).
    static void shutDown();
    static SdlEventSource& shared();

    void addWindow(SdlWindowBackend& backend);
    void removeWindow(SdlWindowBackend& backend);

    void wait(double seconds) override;
    void wake() override;
    int dispatch() override;

private:
    void deliver(const SDL_Event& event);

    std::map<std::uint32_t, SdlWindowBackend*> windows_;
    std::deque<SDL_Event> held_;  // events taken off SDL's queue while waiting
    SdlClipboard clipboard_;      // the general pasteboard's text while video runs
    std::uint32_t wakeType_ = 0;
    int users_ = 0;
    bool started_ = false;
};

}  // namespace mixlo
