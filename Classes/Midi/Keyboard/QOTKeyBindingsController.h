// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// Inputs of keys that type no character.
namespace KeyInput {
inline constexpr const char* upArrow = "<up>";
inline constexpr const char* downArrow = "<down>";
inline constexpr const char* leftArrow = "<left>";
inline constexpr const char* rightArrow = "<right>";
inline constexpr const char* escape = "<escape>";
}  // namespace KeyInput

// Modifier flags of a key command.
enum KeyModifier : std::uint32_t {
    KeyModifierShift = 1u << 17,
    KeyModifierControl = 1u << 18,
    KeyModifierAlternate = 1u << 19,
    KeyModifierCommand = 1u << 20,
    KeyModifierMask = KeyModifierShift | KeyModifierControl | KeyModifierAlternate | KeyModifierCommand,
};

// A key combination bound to an action key path.
struct KeyCommand {
    std::string input;
    std::uint32_t modifierFlags = 0;
    std::string actionKeyPath;
};

// A key press as the window reports it: the character the key gives without
// shift (or a KeyInput constant), the modifier flags and whether it is an
// automatic repeat of a held key.
struct KeyEvent {
    std::string input;
    std::uint32_t modifierFlags = 0;
    bool isRepeat = false;
};

// The hardware keyboard as a controller: "KeyBindings/Default.plist" in the
// resources maps key combinations to action key paths of the application's
// action model; each key press is a one-shot press of its action. Main thread.
class QOTKeyBindingsController : public Object {
    MIXLO_OBJECT(QOTKeyBindingsController)
public:
    QOTKeyBindingsController();  // reads the binding file when there is one
    static QOTKeyBindingsController& sharedInstance();

    static bool parseKeyString(std::string_view string, std::string* inputKey, std::uint32_t* modifiers);
    void configureKeyCommandsWithBindings(const Array& bindings);
    const std::optional<std::vector<KeyCommand>>& keyCommands() const { return keyCommands_; }

    void handleKeyCommand(const KeyCommand& command);
    // The command the event matches, performed; NO when none matches or the event is a repeat.
    bool handleKeyEvent(const KeyEvent& event);

private:
    std::optional<std::vector<KeyCommand>> keyCommands_;
};

}  // namespace mixlo
