// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"
#include "platform/ui/KeyCommand.h"

namespace mixlo {

// The hardware keyboard as a controller: "KeyBindings/Default.plist" in the
// resources maps key combinations to action key paths of the application's
// action model; each key command carries its path as "actionKeyPath" and
// performs a one-shot press of it. The window asks it for key commands.
// Main thread.
class QOTKeyBindingsController : public Object, public KeyCommandProvider {
    MIXLO_OBJECT(QOTKeyBindingsController)
public:
    QOTKeyBindingsController();  // reads the binding file when there is one
    static QOTKeyBindingsController& sharedInstance();

    static bool parseKeyString(std::string_view string, std::string* inputKey, std::uint32_t* modifiers);
    // The binding file as the program's help lists it: a heading, then one
    // line per binding, the key (space and escape by name) and its action key path.
    static std::string bindingsHelp();
    static std::string describeBindings(const Array& bindings);
    void configureKeyCommandsWithBindings(const Array& bindings);
    const std::optional<std::vector<KeyCommand>>& keyCommands() const { return keyCommands_; }

    // None while a view that edits text has focus in `view`'s hierarchy, so typing stays typing.
    const std::vector<KeyCommand>* currentKeyCommandsInView(View& view) override;
    void handleKeyCommand(const KeyCommand& command) override;

private:
    std::optional<std::vector<KeyCommand>> keyCommands_;
};

}  // namespace mixlo
