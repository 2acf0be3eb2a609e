// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/Value.h"

namespace mixlo {

class View;

// Inputs of keys that type no character.
namespace KeyInput {
inline constexpr const char* upArrow = "<up>";
inline constexpr const char* downArrow = "<down>";
inline constexpr const char* leftArrow = "<left>";
inline constexpr const char* rightArrow = "<right>";
inline constexpr const char* escape = "<escape>";
inline constexpr const char* home = "<home>";
inline constexpr const char* end = "<end>";
// The key that deletes forwards (backspace is "\b").
inline constexpr const char* deleteForward = "<delete>";
}  // namespace KeyInput

// Modifier flags of key events and key commands. Caps Lock and Num Lock are
// not among them.
enum KeyModifier : std::uint32_t {
    KeyModifierShift = 1u << 17,
    KeyModifierControl = 1u << 18,
    KeyModifierAlternate = 1u << 19,
    KeyModifierCommand = 1u << 20,
    KeyModifierMask = KeyModifierShift | KeyModifierControl | KeyModifierAlternate | KeyModifierCommand,
};

// A key going down: the character the key gives without shift on the
// current layout (UTF-8, or a KeyInput constant), the modifiers held (left
// and right alike) and whether it is an automatic repeat of a held key.
struct KeyEvent {
    std::string input;
    std::uint32_t modifierFlags = 0;
    bool isRepeat = false;
};

// A key combination that performs something, with values its owner attaches.
struct KeyCommand {
    std::string input;
    std::uint32_t modifierFlags = 0;
    Dictionary associatedValues;

    void associateValue(std::string_view key, Value value) { associatedValues.set(key, std::move(value)); }
    Value associatedValue(std::string_view key) const { return associatedValues.get(key); }
    // Same input and the same set of the four modifiers; anything else held is ignored.
    bool matches(const KeyEvent& event) const {
        return event.input == input && (event.modifierFlags & KeyModifierMask) == (modifierFlags & KeyModifierMask);
    }
};

// What a window asks for the key commands it offers and tells when one is
// pressed. Main thread only.
class KeyCommandProvider {
public:
    virtual ~KeyCommandProvider() = default;
    // The commands on offer while `view`'s window has its current first responder; null for none.
    virtual const std::vector<KeyCommand>* currentKeyCommandsInView(View& view) = 0;
    virtual void handleKeyCommand(const KeyCommand& command) = 0;
};

}  // namespace mixlo
