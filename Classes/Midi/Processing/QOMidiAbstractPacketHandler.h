// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The life cycle shared by a device's input processor and output sender: set
// up on the run-loop pass after `start`, torn down by `destroy`, and the rule
// that resolves an action or model key path to the object that takes it.
// Main thread.
class QOMidiAbstractPacketHandler : public Object {
    MIXLO_OBJECT(QOMidiAbstractPacketHandler)
public:
    QOMidiAbstractPacketHandler() = default;
    ~QOMidiAbstractPacketHandler() override;

    MidiHandlerDevice* device() const { return device_; }
    void setDevice(MidiHandlerDevice* device) { device_ = device; }
    bool didPerformSetup() const { return didPerformSetup_; }
    void setDidPerformSetup(bool done) { setIfChanged(didPerformSetup_, done, "didPerformSetup"); }

    // Schedules `performSetup` after the current run-loop pass.
    virtual void start();
    virtual void performSetup();
    virtual void performTeardown();
    // Hooks for controller-specific handlers; empty here.
    virtual void setup() {}
    virtual void teardown() {}
    // Cancels a pending set-up, or tears down one that ran. Idempotent.
    virtual void destroy();

    // "turntable…Selected" paths go to turntableSelectedModel, "modifierState." paths to
    // modifierStateModel, every other path to model.
    Object* targetForKeyPath(std::string_view keyPath);
    virtual Object* model() = 0;
    virtual Object* turntableSelectedModel() = 0;
    virtual Object* modifierStateModel() = 0;

private:
    MidiHandlerDevice* device_ = nullptr;
    bool didPerformSetup_ = false;
    Ref<Timer> pendingSetup_;
};

}  // namespace mixlo
