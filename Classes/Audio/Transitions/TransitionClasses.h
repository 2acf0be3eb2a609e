// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// The transitions' class names, as stored in the user's choice of transition.
inline constexpr const char* kMXTransitionClassName = "MXTransition";
inline constexpr const char* kMXBackspinTransitionClassName = "MXBackspinTransition";
inline constexpr const char* kMXSlowDownTransitionClassName = "MXSlowDownTransition";
inline constexpr const char* kMXReverseTransitionClassName = "MXReverseTransition";
inline constexpr const char* kMXRandomTransitionClassName = "MXRandomTransition";

// Registers the automatic-crossfade classes, so transitions can be chosen by name.
void registerTransitionClasses();

}  // namespace mixlo
