// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <functional>
#include <map>
#include <mutex>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Midi/ActionModel/QOMidiModel.h"
#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Parser/MidiByteParser.h"
#include "Classes/Midi/Processing/MidiPacketEndpoints.h"
#include "Classes/Midi/Processing/QOMidiAbstractPacketHandler.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class QOMidiOutputMapping;
class QOMidiTurntable;

// A device's input processor. On the receive thread it parses the source's
// bytes (MidiByteParser) and queues the events on the main queue, in byte
// order; there it finds the control mappings of each event's control (with
// the shift layer and conditions), converts the value for the mapped action,
// applies button modes and soft takeover, and sets the value on its own
// action model by key path. It also keeps the working copy of MIDI learn.
class QOMidiPacketProcessor : public QOMidiAbstractPacketHandler, public MidiPacketReceiver {
    MIXLO_OBJECT(QOMidiPacketProcessor)
public:
    QOMidiPacketProcessor() = default;
    ~QOMidiPacketProcessor() override;

    // The mapping file's "controls", "disregardedControls" and user information.
    virtual void initWithPropertyList(const Array& controls, const Array& disregardedControls,
                                      const Dictionary& userInfo, MidiHandlerDevice* device);

    void start() override;
    void destroy() override;

    // Receive thread. Packets from a disabled device are dropped before parsing.
    void receiveMidiPacket(std::span<const std::uint8_t> bytes, std::uint64_t hostTime, std::uint64_t now) override;
    std::optional<std::uint64_t> receiveIdle(std::uint64_t now) override;

    // The event's message type: its HID element's when it has one, else the status byte's.
    static std::int32_t messageTypeOf(const QOMidiEvent& event);

    // Main thread. Answers whether a mapping with an action took the event.
    virtual bool processEvent(const QOMidiEvent& event);
    virtual void processMidiModelValue(const Value& value, QOMidiControlMapping& mapping);
    // A number, a QOScratchingEvent, or nil; `rotaryOverflow` receives the absolute jog's turns.
    virtual Value midiModelValueForEvent(const QOMidiEvent& event, std::string_view keyPath,
                                         QOMidiControlMapping* mapping, std::int32_t* rotaryOverflow = nullptr);
    // A new list on every call, so a lookup made while walking another is safe.
    virtual std::vector<Ref<QOMidiControlMapping>> midiMappingsForEvent(const QOMidiEvent& event, bool modifier);
    void ignoreNextEventForMapping(QOMidiControlMapping* mapping);

    void setPropertyList(const Array& controls);
    void setControlMappings(const std::vector<Ref<QOMidiControlMapping>>& mappings);
    // The working copy while the device learns, else the saved mappings.
    const std::vector<Ref<QOMidiControlMapping>>& controlMappings() const;
    Array propertyList() const;
    std::vector<Ref<QOMidiOutputMapping>> controlOutputMappings() const;
    bool hasScratchingMappings() const;
    const Array& disregardedControls() const { return disregardedControls_; }

    Ref<QOMidiTurntable> turntableSelected();
    void setTurntableSelected(const Ref<QOMidiTurntable>& turntable);
    void modifierStateDidChange();

    // MIDI learn.
    void midiLearnUpdate();
    void newMutableControlMappings();
    void midiLearnSave();
    void midiLearnRevert();
    bool isEdited() const;
    void insertObjectInControlMappingsAtIndex(const Ref<QOMidiControlMapping>& mapping, std::size_t index);
    void removeObjectFromControlMappingsAtIndex(std::size_t index);
    bool midiLearnIgnoreEvent(const QOMidiEvent& event) const;

    QOMidiModel& midiModel() const { return *model_; }
    QOMidiPacketSender* packetSender() const { return device() ? device()->packetSender() : nullptr; }
    Object* model() override;
    Object* turntableSelectedModel() override { return this; }
    Object* modifierStateModel() override { return model(); }

    // The parser's 14-bit settings, for tests and controller subclasses.
    const MidiByteParser& parser() const { return parser_; }

private:
    void dispatch(std::vector<QOMidiEvent> events);
    void learn(const QOMidiEvent& event, const std::vector<Ref<QOMidiControlMapping>>& mappings, bool modifier);
    void controlMappingsChanged(const std::function<void()>& apply);
    QOMidiControlMapping* scratchingMappingForKeyPath(std::string_view keyPath, std::int32_t messageType);
    void removePressedWithModifier(const QOMidiControlMapping& mapping);

    // Receive thread only.
    MidiByteParser parser_;
    std::vector<QOMidiEvent> parsed_;

    // Main thread.
    Ref<QOMidiModel> model_;
    std::vector<Ref<QOMidiControlMapping>> m_controlMappings;
    std::optional<std::vector<Ref<QOMidiControlMapping>>> m_mutableControlMappings;
    std::vector<Ref<QOMidiControlMapping>> m_currentMappingsWithModifier;
    std::vector<Ref<QOMidiControlMapping>> m_ignoreNextEventForMappings;
    std::map<std::string, Ref<QOMidiControlMapping>, std::less<>> m_oldScratchingMappings;
    std::vector<Ref<Observation>> mappingObservations_;
    Array disregardedControls_;
    Ref<Observation> learnObservation_;
    Ref<Observation> setupObservation_;
    std::vector<Ref<NotificationObserver>> notifications_;
    bool receiving_ = false;
};

}  // namespace mixlo
