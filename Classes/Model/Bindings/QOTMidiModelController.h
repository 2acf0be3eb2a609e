// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <map>
#include <optional>
#include <string>
#include <string_view>
#include <utility>

#include "platform/runtime/Observation.h"
#include "platform/runtime/ValueTransformer.h"

namespace mixlo {

// The application-wide action model, once its class is part of the build; null otherwise.
Ref<Object> applicationMidiModel();

// The touch events of an on-screen control that reach the action model.
enum class ControlEvent { TouchDown, TouchUpInside, TouchUpOutside, TouchCancel };

// Binds on-screen controls to the application's action model: a control's
// key changes become action values (0…1 scaled to 0…127 unless the binding
// keeps the original value), touches become presses (127) and releases (0),
// and the DJ-model state behind the action is shown in the control's key.
// Controls are not retained.
class QOTMidiModelController : public Object {
    MIXLO_OBJECT(QOTMidiModelController)
public:
    // The DJ-model key path that shows an action's state (blend NO) or value
    // (blend YES); the action metadata supplies it.
    using StateKeyPathSource = std::function<std::optional<std::string>(std::string_view actionKeyPath, bool blend)>;

    QOTMidiModelController(Ref<Object> midiModel, Ref<Object> djModel);
    QOTMidiModelController();  // the application action model and the shared DJ model
    ~QOTMidiModelController() override;

    static Ref<QOTMidiModelController> sharedInstance();

    void setMidiModel(Ref<Object> midiModel) { midiModel_ = std::move(midiModel); }
    const Ref<Object>& midiModel() const { return midiModel_; }
    void setStateKeyPathSource(StateKeyPathSource source) { stateKeyPathSource_ = std::move(source); }
    // Whether that state runs against the control: a number shows as 1 − its
    // fraction, a boolean as its opposite. None: never.
    using StateFlippedSource = std::function<bool(std::string_view actionKeyPath, bool blend)>;
    void setStateFlippedSource(StateFlippedSource source) { stateFlippedSource_ = std::move(source); }

    // key empty: the control only sends presses and releases. Options:
    // "addTouchActions", "useOriginalValue", "modelKeyPath" (null: observe no
    // state; a string: that DJ-model key path), "valueTransformerName".
    void bindKey(Object* receiver, std::string_view key, std::string_view toMidiModelKeyPath, bool blend,
                 const Dictionary& options = {});
    void unbindFromMidiModel(Object& receiver);
    bool isKeyBound(const Object& receiver, std::string_view key) const;

    // Called by controls for their touch events.
    void sendControlEvent(Object& control, ControlEvent event);

private:
    struct Binding {
        WeakRef<Object> receiver;
        std::string key;
        std::string actionKeyPath;
        bool addTouchActions = false;
        bool useOriginalValue = false;
        Ref<ValueTransformer> transformer;
        Ref<Observation> stateObservation;
        Ref<Observation> controlObservation;
        bool showingState = false;
    };
    using BindingKey = std::pair<const Object*, std::string>;

    void sendAction(const Binding& binding, const Value& value);
    std::optional<std::string> stateKeyPath(std::string_view actionKeyPath, bool blend,
                                            const Dictionary& options) const;

    Ref<Object> midiModel_;
    Ref<Object> djModel_;
    StateKeyPathSource stateKeyPathSource_;
    StateFlippedSource stateFlippedSource_;
    std::map<BindingKey, std::shared_ptr<Binding>> bindings_;
};

}  // namespace mixlo
