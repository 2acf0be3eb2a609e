// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Keyboard/QOTKeyBindingsController.h"

#include <filesystem>
#include <map>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/View.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTKeyBindingsController, Object) { builder.mainThreadOnly(); }

QOTKeyBindingsController::QOTKeyBindingsController() {
    std::string path = resourcesFolder() + "/KeyBindings/Default.plist";
    std::error_code ec;
    if (!std::filesystem::exists(path, ec)) return;
    Value bindings = PropertyList::readFile(path);
    if (bindings.kind() == Value::Kind::Array) configureKeyCommandsWithBindings(bindings.arrayValue());
}

std::string QOTKeyBindingsController::bindingsHelp() {
    const Value bindings = PropertyList::readFile(resourcesFolder() + "/KeyBindings/Default.plist");
    if (bindings.kind() != Value::Kind::Array) return "";
    return "\nKeys (resources/KeyBindings/Default.plist):\n" + describeBindings(bindings.arrayValue());
}

std::string QOTKeyBindingsController::describeBindings(const Array& bindings) {
    std::string text;
    for (const Value& entry : bindings) {
        if (entry.kind() != Value::Kind::Dictionary) continue;
        const Dictionary& d = entry.dictionaryValue();
        if (!d.get("inputKey").isString() || !d.get("keyPath").isString()) continue;
        std::string key = d.get("inputKey").stringValue();
        if (!parseKeyString(key, nullptr, nullptr)) continue;
        if (key == " ") key = "space";
        if (key == "⎋") key = "esc";
        // Padded by characters, not bytes, so that arrow glyphs line up.
        std::size_t width = 0;
        for (unsigned char c : key) width += (c & 0xC0) != 0x80;
        text += "  " + key + std::string(width < 10 ? 10 - width : 1, ' ') + d.get("keyPath").stringValue() + "\n";
    }
    return text;
}

QOTKeyBindingsController& QOTKeyBindingsController::sharedInstance() {
    return SharedInstance<QOTKeyBindingsController>::get();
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
    std::string key = std::move(parts.back());
    parts.pop_back();
    if (key.empty()) {
        // "ctrl--": the split left an empty last part for the minus key.
        if (!parts.empty()) parts.pop_back();
        key.push_back('-');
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
        if (d.get("keyPath").isString()) command.associateValue("actionKeyPath", d.get("keyPath"));
        commands.push_back(std::move(command));
    }
    keyCommands_ = std::move(commands);
}

const std::vector<KeyCommand>* QOTKeyBindingsController::currentKeyCommandsInView(View& view) {
    if (View* responder = view.currentFirstResponder(); responder && responder->acceptsTextInput()) return nullptr;
    return keyCommands_ ? &*keyCommands_ : nullptr;
}

void QOTKeyBindingsController::handleKeyCommand(const KeyCommand& command) {
    Value keyPath = command.associatedValue("actionKeyPath");
    if (!keyPath.isString() || keyPath.stringValue().empty()) return;
    QOMidiModel& model = QOMidiModel::applicationMidiModel();
    // A refused validation (the tools cannot be shown now) drops the press silently.
    if (model.validateValueForKeyPath(Value(127), keyPath.stringValue())) model.triggerAction(keyPath.stringValue());
}

}  // namespace mixlo
