// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <cstdint>
#include <map>
#include <set>
#include <string>
#include <vector>

#include "Classes/Midi/Processing/QOMidiAbstractPacketHandler.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

class QOMidiOutputMapping;
class QOMidiPacketProcessor;
class QOMidiSysexSendRequest;

// A device's output side: observes the DJ-model key path of every output
// mapping and sends its value to the controller (LEDs, meters, rings), makes
// LEDs blink and flash, sends 14-bit values and SysEx, and forces the user
// defaults its class names while the controller is connected. Main thread.
class QOMidiPacketSender : public QOMidiAbstractPacketHandler {
    MIXLO_OBJECT(QOMidiPacketSender)
public:
    static constexpr std::size_t kMaximumPacketLength = 4096;
    static constexpr double kBlinkInterval = 0.25;

    QOMidiPacketSender() = default;
    ~QOMidiPacketSender() override;

    // Class operations, answered by the class.
    virtual Dictionary userDefaultOverrides() const { return {}; }
    virtual bool automaticallySetsInitialTurntableSelected() const { return true; }

    // The mapping file's "outputs".
    virtual void initWithPropertyList(const Array& outputs, MidiHandlerDevice* device);
    void start() override;
    void performSetup() override;
    void performTeardown() override;
    void destroy() override;

    void setPropertyList(const Array& outputs);
    Array propertyList() const;
    // The file's outputs, the processor's linked outputs, then blinking companions.
    const std::vector<Ref<QOMidiOutputMapping>>& outputMappings();
    bool hasOutput() const;
    QOMidiPacketProcessor* packetProcessor() const { return device() ? device()->packetProcessor() : nullptr; }

    virtual void startObserving();
    virtual void stopObserving();
    void midiLearnUpdate();
    void updateObserving();
    void updateMappingForActiveState(QOMidiOutputMapping& mapping);

    // Sending. Nothing goes out while the device is disabled, except raw packets and SysEx.
    virtual void sendModelValue(float modelValue, QOMidiOutputMapping& mapping);
    void sendCurrentValueForMapping(QOMidiOutputMapping& mapping);
    void sendMidiValueConsideringBlinking(float midiValue, QOMidiOutputMapping& mapping);
    virtual void sendMidiValue(float midiValue, QOMidiOutputMapping& mapping);
    virtual void sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType, std::int32_t data);
    void sendHighResValue(std::int32_t value, std::int32_t channel, std::int32_t messageType, std::int32_t data,
                          std::int32_t highResOffset = 32);
    void sendOn(bool on, std::int32_t channel, std::int32_t messageType, std::int32_t data);
    void sendMidiNote(std::int32_t note, bool on);
    void sendMidiPacket(const std::uint8_t* bytes, std::size_t length);
    void sendSysex(const std::uint8_t* bytes, std::size_t length) { sendMidiPacket(bytes, length); }
    // A transfer longer than a packet, paced at the wire rate, even while the
    // device is disabled; YES when it started.
    bool sendSysexAsynchronously(QOMidiSysexSendRequest& request) {
        return device() && device()->sendSysexRequest(request);
    }

    // LED effects.
    void sendBlinkingOn(bool on, QOMidiOutputMapping& mapping);
    void onBlinkingTimer();
    bool blinkingPaused() const { return blinkingPaused_; }
    void setBlinkingPaused(bool paused) { blinkingPaused_ = paused; }
    void flashMapping(QOMidiOutputMapping& mapping);

    Object* model() override;
    Object* turntableSelectedModel() override { return device(); }
    Object* modifierStateModel() override;

protected:
    // A change of an output mapping's model key path; sends it to the outputs on that path.
    virtual void modelValueChanged(const std::string& keyPath, const Change& change);

private:
    bool isEnabled() const { return device() && device()->isEnabled(); }
    void observeKeyPath(const std::string& keyPath);
    void observeMapping(QOMidiOutputMapping& mapping);
    void warnOnce(const std::string& line);

    std::vector<Ref<QOMidiOutputMapping>> m_outputMappings;
    std::optional<std::vector<Ref<QOMidiOutputMapping>>> m_combinedOutputMappings;
    Ref<Timer> m_blinkingTimer;
    std::uint32_t m_blinkingIndex = 0;
    std::vector<Ref<QOMidiOutputMapping>> m_blinkingMappings;
    std::optional<std::set<std::string>> m_observedKeyPaths;  // while the device learns
    bool blinkingPaused_ = false;
    bool forcedDefaults_ = false;

    std::map<std::string, Ref<Observation>> keyPathObservations_;
    std::map<const QOMidiOutputMapping*, std::vector<Ref<Observation>>> mappingObservations_;
    Ref<Observation> learnObservation_;
    Ref<Observation> editedObservation_;
    std::set<std::string> warned_;
};

}  // namespace mixlo
