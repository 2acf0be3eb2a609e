// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/QOBinding.h"

#include <functional>

#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "platform/ui/View.h"

namespace mixlo {

namespace {
constexpr std::string_view kAttributes = "bindings";
constexpr std::string_view kContainer = "isBindingsContainer";

std::string forDeck(const std::string& keyPath, int turntableNumber) {
    constexpr std::string_view prefix = "turntable.";
    if (turntableNumber < 1 || keyPath.rfind(prefix, 0) != 0) return keyPath;
    return "turntable" + std::to_string(turntableNumber) + "." + keyPath.substr(prefix.size());
}

// The root and every control below it, stopping at nested containers.
void forEachControl(Object& root, const std::function<void(Object&)>& visit) {
    visit(root);
    std::function<void(Object&)> descend = [&](Object& node) {
        std::vector<Ref<Object>> children;
        if (auto* tree = dynamic_cast<BindingsTreeNode*>(&node)) {
            children = tree->bindingChildren();
        } else if (auto* view = dynamic_cast<View*>(&node)) {
            children.assign(view->subviews().begin(), view->subviews().end());
        }
        for (const Ref<Object>& child : children) {
            if (!child || isBindingsContainer(*child)) continue;
            visit(*child);
            descend(*child);
        }
    };
    descend(root);
}
}  // namespace

void setBindingAttribute(Object& control, std::string_view attributeKeyPath, const Value& value) {
    // "bindings.<key>.<attribute>": the key is everything between the first and the last dot.
    if (attributeKeyPath.rfind("bindings.", 0) != 0) return;
    std::string_view rest = attributeKeyPath.substr(9);
    auto dot = rest.rfind('.');
    if (dot == std::string_view::npos || dot == 0) return;
    std::string key(rest.substr(0, dot)), attribute(rest.substr(dot + 1));
    Dictionary all = control.associatedValue(kAttributes).dictionaryValue();
    Dictionary entry = all.get(key).dictionaryValue();
    entry.set(attribute, value);
    all.set(key, Value(std::move(entry)));
    control.setAssociatedValue(Value(std::move(all)), kAttributes);
}

Dictionary bindingAttributes(const Object& control) { return control.associatedValue(kAttributes).dictionaryValue(); }

void setIsBindingsContainer(Object& object, bool isContainer) {
    object.setAssociatedValue(Value(isContainer), kContainer);
}

bool isBindingsContainer(const Object& object) { return object.associatedValue(kContainer).boolValue(); }

void bindControlsWithTurntableNumber(Object& root, int turntableNumber, QOTModelBinder& modelBinder,
                                     QOTMidiModelController& midiController) {
    setIsBindingsContainer(root, true);
    forEachControl(root, [&](Object& control) {
        for (const auto& [key, attributes] : bindingAttributes(control)) {
            const Dictionary& entry = attributes.dictionaryValue();
            if (const Value* modelKeyPath = entry.find("modelKeyPath"); modelKeyPath && modelKeyPath->isString()) {
                Ref<ValueTransformer> transformer;
                if (const Value* name = entry.find("valueTransformer"); name && name->isString())
                    transformer = ValueTransformer::valueTransformerForName(name->stringValue());
                modelBinder.bindKey(control, key, forDeck(modelKeyPath->stringValue(), turntableNumber), transformer);
            }
            if (const Value* keyPath = entry.find("keyPath"); keyPath && keyPath->isString()) {
                Dictionary options;
                if (const Value* name = entry.find("valueTransformer"); name && name->isString())
                    options.set("valueTransformerName", *name);
                if (entry.get("addTouchActions").boolValue()) options.set("addTouchActions", Value(true));
                midiController.bindKey(&control, key, forDeck(keyPath->stringValue(), turntableNumber),
                                       entry.get("blend").boolValue(), options);
            }
        }
    });
}

void unbindControls(Object& root, QOTModelBinder& modelBinder, QOTMidiModelController& midiController) {
    forEachControl(root, [&](Object& control) {
        for (const auto& [key, attributes] : bindingAttributes(control))
            modelBinder.unbindFromModelWithKey(control, key);
        midiController.unbindFromMidiModel(control);
    });
}

void bindControls(Object& root) { bindControlsWithTurntableNumber(root, 0); }

void bindControlsWithTurntableNumber(Object& root, int turntableNumber) {
    bindControlsWithTurntableNumber(root, turntableNumber, *QOTModelBinder::sharedInstance(),
                                    *QOTMidiModelController::sharedInstance());
}

void unbindControls(Object& root) {
    unbindControls(root, *QOTModelBinder::sharedInstance(), *QOTMidiModelController::sharedInstance());
}

}  // namespace mixlo
