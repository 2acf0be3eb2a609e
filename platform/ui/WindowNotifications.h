// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Posted on the main thread (object: the window) as Window::setActive tells
// that a window gained or lost the desktop's keyboard focus.
inline constexpr const char* kWindowDidBecomeActiveNotification = "WindowDidBecomeActive";
inline constexpr const char* kWindowDidResignActiveNotification = "WindowDidResignActive";

}  // namespace mixlo
