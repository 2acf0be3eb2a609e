// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/WatchDisplayRules.h"

#include <langinfo.h>
#include <locale.h>

#include <algorithm>
#include <cmath>
#include <cstdio>

#include "platform/runtime/StringTable.h"

namespace mixlo::watch {

std::string autoLoopTitle(double beats) {
    if (beats == 0.0625) return "1/16";
    if (beats == 0.125) return "1/8";
    if (beats == 0.25) return "1/4";
    if (beats == 0.5) return "1/2";
    if (beats >= 1.0 && beats <= 1e6) {
        char text[32];
        std::snprintf(text, sizeof text, "%.f", beats);
        return text;
    }
    return "";
}

std::string bpmText(std::int64_t bpm) { return bpm < 1 ? "--" : std::to_string(bpm) + " BPM"; }

std::string textOrDashes(const Value& text) {
    return text.isString() && !text.stringValue().empty() ? text.stringValue() : "--";
}

std::int64_t trackingFrame(double currentTime, double duration, bool hasSong) {
    if (!hasSong) return 0;
    const float share = float(currentTime) / float(duration) * 49.0f;
    if (!std::isfinite(share) || share <= 0.0f) return 0;
    return share >= 49.0f ? 49 : std::int64_t(share);
}

std::string trackingImageName(std::int64_t frame, bool playing) {
    return (playing ? "tracking-active-" : "tracking-") + std::to_string(frame) + "-f";
}

std::string crossfaderImageName(std::int64_t transitionMode, double position) {
    std::int64_t step = 4;
    for (std::int64_t i = 0; i < 5; ++i)
        if (double(i) * 0.2 <= position && position <= double(i + 1) * 0.2) {
            step = i;
            break;
        }
    const char* prefix = transitionMode == kTransitionModeAutomatic ? "mixer-crossfader-auto"
                                                                    : "mixer-crossfader-manual";
    return prefix + std::to_string(step) + "-f";
}

std::optional<MixerCommand> crossfadeCommand(CrossfadeButton button, std::int64_t transitionMode, double position) {
    if (transitionMode == kTransitionModeAutomatic)
        return MixerCommand{button == CrossfadeButton::Left ? 3 : button == CrossfadeButton::Middle ? 4 : 5, {}};
    if (transitionMode != kTransitionModeManual) return std::nullopt;
    const float at = float(position);
    Value to(0.5);
    if (button == CrossfadeButton::Left) to = Value(std::max(at - 0.25f, 0.0f));
    if (button == CrossfadeButton::Right) to = Value(std::min(at + 0.25f, 1.0f));
    return MixerCommand{2, Dictionary{{"crossfaderPosition", to}}};
}

char localeDecimalSeparator() {
    locale_t locale = newlocale(LC_NUMERIC_MASK, "", nullptr);
    if (!locale) return '.';
    const char* radix = nl_langinfo_l(RADIXCHAR, locale);
    const char separator = radix && radix[0] && !radix[1] ? radix[0] : '.';
    freelocale(locale);
    return separator;
}

std::string formatTransitionDuration(double seconds, char decimalSeparator) {
    if (!std::isfinite(seconds)) seconds = 0;
    const double tenths = std::round(std::clamp(seconds, -1e9, 1e9) * 10.0);
    char text[48];
    std::snprintf(text, sizeof text, "%.1f", tenths / 10.0);
    std::string out = text;
    if (out.size() > 2 && out.compare(out.size() - 2, 2, ".0") == 0) out.resize(out.size() - 2);
    if (const auto dot = out.find('.'); dot != std::string::npos) out[dot] = decimalSeparator;
    if (out == "-0") out = "0";
    return out;
}

std::string watchString(const std::string& key) { return localizedStringIfPresent(key, "Watch").value_or(""); }

std::string transitionTypeLabel(std::int64_t transitionMode, const Value& transitionType, double duration) {
    if (transitionMode == kTransitionModeManual) return watchString("Manual");
    if (transitionType.isString() && !transitionType.stringValue().empty())
        return watchString(transitionType.stringValue()) + " (" + formatTransitionDuration(duration) + "s)";
    return watchString("--");
}

}  // namespace mixlo::watch
