// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>
#include <vector>

#include "platform/runtime/Object.h"

namespace mixlo {

class QOTModelBinder;
class QOTMidiModelController;

// An object whose parts can hold bound controls (a view and its subviews).
class BindingsTreeNode {
public:
    virtual ~BindingsTreeNode() = default;
    virtual std::vector<Ref<Object>> bindingChildren() const = 0;
};

// Binding attributes as interface files declare them on a control:
// "bindings.<control key>.keyPath" (action model), ".modelKeyPath" (DJ model),
// ".valueTransformer" (transformer name), ".blend" (continuous value) and
// ".addTouchActions" (a control that shows an action's state also presses and
// releases it with its touches).
void setBindingAttribute(Object& control, std::string_view attributeKeyPath, const Value& value);
Dictionary bindingAttributes(const Object& control);

void setIsBindingsContainer(Object& object, bool isContainer);
bool isBindingsContainer(const Object& object);

// Binds every control of the receiver's tree (nested containers excluded, they
// bind their own); with a deck number of 1 or more, key paths beginning with
// "turntable." address that deck. The receiver becomes a bindings container.
void bindControls(Object& root);
void bindControlsWithTurntableNumber(Object& root, int turntableNumber);
void unbindControls(Object& root);

// The same with explicit binders (the plain forms use the shared ones).
void bindControlsWithTurntableNumber(Object& root, int turntableNumber, QOTModelBinder& modelBinder,
                                     QOTMidiModelController& midiController);
void unbindControls(Object& root, QOTModelBinder& modelBinder, QOTMidiModelController& midiController);

}  // namespace mixlo
