// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <atomic>
#include <string>

#include "Classes/Midi/Mappings/QOMidiHIDElement.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class MidiPacketDestination;
class MidiPacketSource;
class QOMidiControlMapping;
class QOMidiPacketProcessor;
class QOMidiPacketSender;
class QOMidiSysexSendRequest;

// Told which mapping the user touched while the device learns.
class QOMidiDeviceDelegate {
public:
    virtual ~QOMidiDeviceDelegate() = default;
    virtual void midiMappingActivated(QOMidiControlMapping& mapping) = 0;
};

// What a device's processor and sender need of the device they serve: its
// endpoints, whether it is enabled (read on the receive thread), whether it
// learns, its selected deck (observable as "midiLearn" and
// "turntableSelected"), its mapping file's user information, its HID
// elements and its pair of handlers (not retained: the device owns them).
// Main thread, but `isEnabled`.
class MidiHandlerDevice : public Object {
    MIXLO_OBJECT(MidiHandlerDevice)
public:
    MidiHandlerDevice() = default;

    bool isEnabled() const { return enabled_.load(std::memory_order_acquire); }
    void setEnabled(bool enabled) { enabled_.store(enabled, std::memory_order_release); }

    bool midiLearn() const { return midiLearn_; }
    void setMidiLearn(bool learn) { setIfChanged(midiLearn_, learn, "midiLearn"); }
    Ref<Turntable> turntableSelected() const { return turntableSelected_; }
    void setTurntableSelected(const Ref<Turntable>& turntable) {
        setIfChanged(turntableSelected_, turntable, "turntableSelected");
    }

    virtual std::string displayName() const { return displayName_; }
    void setDisplayName(std::string name) { displayName_ = std::move(name); }
    const Dictionary& userInfo() const { return userInfo_; }
    void setUserInfo(Dictionary userInfo) { userInfo_ = std::move(userInfo); }
    // The mapping file's "version" and "uuid", which controller models read.
    std::int32_t mappingVersion() const { return mappingVersion_; }
    const std::string& mappingUUID() const { return mappingUUID_; }
    void setMappingIdentity(std::int32_t version, std::string uuid) {
        mappingVersion_ = version;
        mappingUUID_ = std::move(uuid);
    }

    // Null for a controller without that direction.
    virtual MidiPacketSource* sourceEndpoint() const { return nullptr; }
    virtual MidiPacketDestination* destinationEndpoint() const { return nullptr; }
    // A HID controller's element of a key, among its input or its output
    // reports; none for a MIDI controller.
    virtual Ref<QOMidiHIDElement> hidElementForKey(const std::string&, bool /*output*/) const { return nullptr; }
    // Sets a HID output element to a value on the MIDI scale; the device
    // writes the changed reports. Nothing for a MIDI controller.
    virtual void sendHIDValue(QOMidiHIDElement&, double /*midiValue*/) {}
    // Output reports can carry LEDs, with or without a MIDI destination.
    virtual bool hasHIDOutput() const { return false; }
    // Starts a long SysEx transfer to the device's destination; YES when it
    // started. The request lives with the devices, a floor above.
    virtual bool sendSysexRequest(QOMidiSysexSendRequest&) { return false; }

    QOMidiPacketProcessor* packetProcessor() const { return processor_; }
    QOMidiPacketSender* packetSender() const { return sender_; }
    void setPacketHandlers(QOMidiPacketProcessor* processor, QOMidiPacketSender* sender) {
        processor_ = processor;
        sender_ = sender;
    }
    QOMidiDeviceDelegate* delegate() const { return delegate_; }
    void setDelegate(QOMidiDeviceDelegate* delegate) { delegate_ = delegate; }

private:
    std::atomic<bool> enabled_{true};
    bool midiLearn_ = false;
    Ref<Turntable> turntableSelected_;
    std::string displayName_;
    Dictionary userInfo_;
    std::int32_t mappingVersion_ = 0;
    std::string mappingUUID_;
    QOMidiPacketProcessor* processor_ = nullptr;
    QOMidiPacketSender* sender_ = nullptr;
    QOMidiDeviceDelegate* delegate_ = nullptr;
};

}  // namespace mixlo
