// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>

#include "platform/runtime/Value.h"

namespace mixlo::watch {

// What the watch's pages show for the mirrors' values and what their
// crossfader buttons send: texts, image names and commands, with no view.

// An auto-loop length in beats as its button's title: a fraction for the
// lengths below a beat ("1/16", "1/8", "1/4", "1/2"), the whole number from
// one beat up, empty for anything else.
std::string autoLoopTitle(double beats);
// "127 BPM"; "--" below 1.
std::string bpmText(std::int64_t bpm);
// The text, or "--" when it is none or empty.
std::string textOrDashes(const Value& text);

// The tracking ring's frame, 0…49: the share of the song played times 49,
// truncated; 0 without a song, and unusable or out-of-range numbers held to
// the ring (a song of length 0, a position past its end).
std::int64_t trackingFrame(double currentTime, double duration, bool hasSong);
// "tracking-active-12-f" while the deck plays, else "tracking-12-f".
std::string trackingImageName(std::int64_t frame, bool playing);

inline constexpr std::int64_t kTransitionModeManual = 0;
inline constexpr std::int64_t kTransitionModeAutomatic = 1;
// "mixer-crossfader-manual2-f": the fifth of 0…1 the position is in, a
// boundary belonging to the lower one, 4 outside; the automatic set in mode 1.
std::string crossfaderImageName(std::int64_t transitionMode, double position);

// A mixer action and its parameters.
struct MixerCommand {
    std::int64_t action;
    std::optional<Dictionary> params;
};
enum class CrossfadeButton { Left, Middle, Right };
// By hand (mode 0) a button moves the crossfader a quarter of the way, held to
// 0…1, or to the middle; in automatic mode (1) it starts the transition to
// that side; in any other mode it does nothing.
std::optional<MixerCommand> crossfadeCommand(CrossfadeButton button, std::int64_t transitionMode, double position);
// The deck or mixer play button's action: pause (1) while playing, else play (0).
inline std::int64_t togglePlaybackAction(bool playing) { return playing ? 1 : 0; }

// The decimal separator of the user's numeric locale ("." when it is not installed).
char localeDecimalSeparator();
// A transition's length with at most one fraction digit ("2.5", "10"; "2,5"
// with a comma for separator).
std::string formatTransitionDuration(double seconds, char decimalSeparator = localeDecimalSeparator());
// The mixer page's transition label: "Manual", "<type's display name>
// (<duration>s)" in automatic mode, "--" there without a type.
std::string transitionTypeLabel(std::int64_t transitionMode, const Value& transitionType, double duration);
// The watch's English text for a key of its own strings table, empty when missing.
std::string watchString(const std::string& key);

}  // namespace mixlo::watch
