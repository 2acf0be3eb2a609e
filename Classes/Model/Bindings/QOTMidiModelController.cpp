// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/QOTMidiModelController.h"

#include "Classes/Model/Bindings/BindingClasses.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/MXModelViewUtilities.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/ui/Control.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTMidiModelController, Object) {
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
}

Ref<Object> applicationMidiModel() {
    const ClassInfo* info = ClassRegistry::shared().classNamed(kQOMidiModelClassName);
    const ClassInfo::ClassOperation* op = info ? info->classOperation("applicationMidiModel") : nullptr;
    return op ? Ref<Object>((*op)().object()) : nullptr;
}

QOTMidiModelController::QOTMidiModelController(Ref<Object> midiModel, Ref<Object> djModel)
    : midiModel_(std::move(midiModel)), djModel_(std::move(djModel)) {}

QOTMidiModelController::QOTMidiModelController()
    : QOTMidiModelController(applicationMidiModel(), Ref<Object>(&currentModel())) {}

QOTMidiModelController::~QOTMidiModelController() {
    for (auto& [key, binding] : bindings_) {
        if (binding->stateObservation) binding->stateObservation->invalidate();
        if (binding->controlObservation) binding->controlObservation->invalidate();
    }
}

Ref<QOTMidiModelController> QOTMidiModelController::sharedInstance() {
    return Ref<QOTMidiModelController>(&SharedInstance<QOTMidiModelController>::get());
}

std::optional<std::string> QOTMidiModelController::stateKeyPath(std::string_view actionKeyPath, bool blend,
                                                                const Dictionary& options) const {
    if (const Value* given = options.find("modelKeyPath")) {
        if (given->isString()) return given->stringValue();
        return std::nullopt;  // null: the control shows no model state
    }
    return stateKeyPathSource_ ? stateKeyPathSource_(actionKeyPath, blend) : std::nullopt;
}

void QOTMidiModelController::bindKey(Object* receiver, std::string_view key, std::string_view toMidiModelKeyPath,
                                     bool blend, const Dictionary& options) {
    if (!receiver) {
        log("Warning: MIDI binding nil control to \"%@\"", std::string(toMidiModelKeyPath));
        return;
    }
    // Controls that went away leave their entries behind; drop them first.
    for (auto it = bindings_.begin(); it != bindings_.end();)
        it = it->second->receiver.expired() ? bindings_.erase(it) : std::next(it);
    BindingKey id{receiver, std::string(key)};
    if (auto it = bindings_.find(id); it != bindings_.end()) {
        log("Error: trying to MIDI bind control key more than once: <%@ %p>.%@ - %@", receiver->className(),
            static_cast<const void*>(receiver), std::string(key), std::string(toMidiModelKeyPath));
        return;
    }
    auto binding = std::make_shared<Binding>();
    binding->receiver = WeakRef<Object>(receiver);
    binding->key = std::string(key);
    binding->actionKeyPath = std::string(toMidiModelKeyPath);
    binding->addTouchActions = options.get("addTouchActions").boolValue();
    binding->useOriginalValue = options.get("useOriginalValue").boolValue();
    if (const Value* name = options.find("valueTransformerName"); name && name->isString())
        binding->transformer = ValueTransformer::valueTransformerForName(name->stringValue());
    // A control presses and releases its actions itself, through one set of targets.
    auto pressesActions = [](const BindingKey& k, const Binding& b) { return k.second.empty() || b.addTouchActions; };
    bool hasTargets = false;
    for (const auto& [other, b] : bindings_) hasTargets |= other.first == receiver && pressesActions(other, *b);
    bindings_[id] = binding;
    if (auto* control = dynamic_cast<Control*>(receiver); control && !hasTargets && pressesActions(id, *binding)) {
        static constexpr std::pair<unsigned, ControlEvent> kEvents[] = {
            {ControlEventTouchDown, ControlEvent::TouchDown},
            {ControlEventTouchUpInside, ControlEvent::TouchUpInside},
            {ControlEventTouchUpOutside, ControlEvent::TouchUpOutside},
            {ControlEventTouchCancel, ControlEvent::TouchCancel},
        };
        for (const auto& [mask, event] : kEvents) {
            control->addTarget(
                this, [this, event = event](Control& sender) { sendControlEvent(sender, event); }, mask);
        }
    }
    if (key.empty()) return;

    Binding* b = binding.get();
    if (auto path = stateKeyPath(toMidiModelKeyPath, blend, options); path && djModel_) {
        bool flipped = !options.find("modelKeyPath") && stateFlippedSource_ &&
                       stateFlippedSource_(toMidiModelKeyPath, blend);
        b->stateObservation =
            djModel_->observe(*path, ObservingNew | ObservingInitial, [b, path = *path, flipped](const Change& change) {
                Ref<Object> control = b->receiver.lock();
                if (!control) return;
                Value value = change.newValue.orNil();
                if (value.kind() == Value::Kind::Bool) {
                    if (flipped) value = Value(!value.boolValue());
                } else if (value.isNumber()) {
                    // A parameter shows as the fraction of its range that controls move through.
                    float view = MXModelViewUtilities::viewValueForModelValue(value.floatValue(), path);
                    value = Value(flipped ? 1 - view : view);
                }
                if (b->transformer) value = b->transformer->transformedValue(value);
                // The control shows the state; that is not a user change to send back.
                b->showingState = true;
                control->setValueForKeyPath(value, b->key);
                b->showingState = false;
            });
    }
    b->controlObservation = receiver->observe(key, ObservingNew, [this, b](const Change& change) {
        if (!b->showingState) sendAction(*b, change.newValue.orNil());
    });
}

void QOTMidiModelController::sendAction(const Binding& binding, const Value& value) {
    if (!midiModel_) return;
    Value sent = value;
    if (binding.transformer && binding.transformer->allowsReverseTransformation())
        sent = binding.transformer->reverseTransformedValue(sent);
    if (!binding.useOriginalValue && sent.isNumber()) sent = Value(sent.doubleValue() * 127.0);
    midiModel_->setValueForKeyPath(sent, binding.actionKeyPath);
}

void QOTMidiModelController::sendControlEvent(Object& control, ControlEvent event) {
    // A control's entries sit together in the map, the one with no key first.
    for (auto it = bindings_.lower_bound({&control, std::string()});
         it != bindings_.end() && it->first.first == &control; ++it) {
        const auto& [id, binding] = *it;
        if (!id.second.empty() && !binding->addTouchActions) continue;
        if (!midiModel_) return;
        // Presses and releases are action values already: no scaling.
        Value value(event == ControlEvent::TouchDown ? 127 : 0);
        midiModel_->setValueForKeyPath(value, binding->actionKeyPath);
    }
}

void QOTMidiModelController::unbindFromMidiModel(Object& receiver) {
    if (auto* control = dynamic_cast<Control*>(&receiver)) control->removeTargets(this);
    for (auto it = bindings_.begin(); it != bindings_.end();) {
        if (it->first.first == &receiver) {
            if (it->second->stateObservation) it->second->stateObservation->invalidate();
            if (it->second->controlObservation) it->second->controlObservation->invalidate();
            it = bindings_.erase(it);
        } else {
            ++it;
        }
    }
}

bool QOTMidiModelController::isKeyBound(const Object& receiver, std::string_view key) const {
    return bindings_.count({&receiver, std::string(key)}) > 0;
}

}  // namespace mixlo
