// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"

#include <filesystem>
#include <map>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTKeyBindingsController, Object) { builder.mainThreadOnly(); }

QOTKeyBindingsController::QOTKeyBindingsController() {
    std::string path = resourcesFolder() + "/KeyBindings/Default.plist";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    Value bindings = PropertyList::readFile(path);
    if (bindings.kind() == Value::Kind::Array) configureKeyCommandsWithBindings(bindings.arrayValue());
}

QOTKeyBindingsController& QOTKeyBindingsController::sharedInstance() {
    // Lives until the process ends.
    static QOTKeyBindingsController* shared = [] {
        auto* c = new QOTKeyBindingsController();
        c->retain();
        return c;
    }();
    return *shared;
}

bool QOTKeyBindingsController::parseKeyString(std::string_view string, std::string* inputKey,
                                              std::uint32_t* modifiers) {
    std::vector<std::string> parts;
    std::size_t from = 0;
    for (;;) {
        std::size_t at = string.find('-', from);
        parts.emplace_back(string.substr(from, at == std::string_view::npos ? std::string_view::npos : at - from));
        if (at == std::string_view::npos) break;
        from = at + 1;
    }
    std::string key = parts.back();
    parts.pop_back();
    if (key.empty()) {
        if (!parts.empty()) parts.pop_back();
        key = "-";
    }
    static const std::map<std::string, std::string, std::less<>> glyphs = {
        {"↑", KeyInput::upArrow},
        {"↓", KeyInput::downArrow},
        {"←", KeyInput::leftArrow},
        {"→", KeyInput::rightArrow},
        {"⎋", KeyInput::escape},
        {"↩", "\r"},
        {"⌫", "\b"},
    };
    if (auto it = glyphs.find(key); it != glyphs.end()) key = it->second;
    static const std::map<std::string, std::uint32_t, std::less<>> words = {{"ctrl", KeyModifierControl},
                                                                            {"alt", KeyModifierAlternate},
                                                                            {"shift", KeyModifierShift},
                                                                            {"cmd", KeyModifierCommand}};
    std::uint32_t flags = 0;
    for (const std::string& part : parts) {
        auto it = words.find(part);
        if (it == words.end()) return false;
        flags |= it->second;
    }
    if (inputKey) *inputKey = key;
    if (modifiers) *modifiers = flags;
    return true;
}

void QOTKeyBindingsController::configureKeyCommandsWithBindings(const Array& bindings) {
    std::vector<KeyCommand> commands;
    for (const Value& entry : bindings) {
        if (entry.kind() != Value::Kind::Dictionary) continue;
        const Dictionary& d = entry.dictionaryValue();
        KeyCommand command;
        if (!d.get("inputKey").isString() ||
            !parseKeyString(d.get("inputKey").stringValue(), &command.input, &command.modifierFlags))
            continue;
        command.actionKeyPath = d.get("keyPath").stringValue();
        commands.push_back(std::move(command));
    }
    keyCommands_ = std::move(commands);
}

void QOTKeyBindingsController::handleKeyCommand(const KeyCommand& command) {
    if (command.actionKeyPath.empty()) return;
    QOMidiModel& model = QOMidiModel::applicationMidiModel();
    if (model.validateValueForKeyPath(Value(127), command.actionKeyPath)) model.triggerAction(command.actionKeyPath);
}

bool QOTKeyBindingsController::handleKeyEvent(const KeyEvent& event) {
    if (event.isRepeat || !keyCommands_) return false;
    std::uint32_t flags = event.modifierFlags & KeyModifierMask;
    for (const KeyCommand& command : *keyCommands_) {
        if (command.input == event.input && command.modifierFlags == flags) {
            handleKeyCommand(command);
            return true;
        }
    }
    return false;
}

}  // namespace mixlo
