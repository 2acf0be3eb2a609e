// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <span>

#include "platform/ui/Color.h"
#include "platform/ui/View.h"

namespace mixlo {

// The tool pages' colours (hue, saturation, brightness).
inline Ref<Color> toolPanelGrey() { return Color::hsb(220.0 / 360, 0.25, 0.3); }
inline Ref<Color> toolPressedGrey() { return Color::hsb(220.0 / 360, 0.25, 0.25); }
inline Ref<Color> toolCaptionGrey() { return Color::hsb(220.0 / 360, 0.2, 0.4); }

// A control of a page (by tag) bound to one of its deck's actions. With no
// key it only presses and releases; a control showing an action's on/off
// state (no blend) presses and releases it with its touches as well.
struct ToolActionBinding {
    int tag;
    const char* key;  // empty: presses and releases only
    const char* action;
    bool blend;
};
// A control's key showing a deck's model value, through a transformer named (or none).
struct ToolModelBinding {
    int tag;
    const char* key;
    const char* keyPath;
    const char* transformer;  // empty: none
};

// Binds and unbinds the tagged controls of a page's view to deck `deck`
// ("turntable<deck>." before each path); a missing tag is skipped.
void bindToolControls(View& root, int deck, std::span<const ToolActionBinding> actions,
                      std::span<const ToolModelBinding> models = {});
void unbindToolControls(View& root, std::span<const ToolActionBinding> actions,
                        std::span<const ToolModelBinding> models = {});

}  // namespace mixlo
