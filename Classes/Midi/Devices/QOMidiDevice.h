// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <map>
#include <memory>
#include <optional>
#include <set>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Midi/Devices/MidiEndpointDestination.h"
#include "Classes/Midi/Devices/MidiEndpointSource.h"
#include "Classes/Midi/Devices/QOMidiHIDDefinition.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Mappings/QOMidiMenuController.h"
#include "Classes/Midi/Processing/MidiHandlerDevice.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"
#include "platform/midi/HidTransport.h"
#include "platform/midi/MidiBackend.h"

namespace mixlo {

// Posted with the device as object after it was given another mapping file.
inline constexpr const char* kQOMIDIDeviceConfigurationChanged = "QOMIDIDeviceConfigurationChanged";

// One connected controller: its source endpoint and, when it listens, its
// destination; the mapping file in force and what serves the device with
// it (input processor, output sender, menu controller); and the memory kept
// for its source endpoint across runs: the file the user chose (or
// "ignored"), the newest built-in file offered, MIDI clock.
//
// A file whose custom class has a HID definition makes the device open the
// HID device of its USB id (HidTransport::shared()): its input reports become
// events for the processor, and HID outputs set report elements whose changed
// reports are written once per main-loop turn.
//
// `destroy` tears the processor and the sender down; the destructor runs it,
// so a device that goes never leaves them alive. Main thread only.
class QOMidiDevice : public MidiHandlerDevice {
    MIXLO_OBJECT(QOMidiDevice)
public:
    // The endpoint keys of the per-endpoint memory.
    static constexpr const char* kConfigurationKey = "midiConfiguration";
    static constexpr const char* kLatestConfigurationKey = "midiConfiguration.latest";
    static constexpr const char* kMidiClockKey = "midiClock";
    static constexpr const char* kIgnored = "ignored";

    // Enabled, with no configuration. The endpoints are reached through
    // `backend` (which outlives the device); without one the device has no
    // endpoints to serve.
    QOMidiDevice(Ref<MidiEndpoint> source, Ref<MidiEndpoint> destination, MidiBackend* backend = MidiBackend::shared());
    ~QOMidiDevice() override;

    // Set, else the source endpoint's display name, read once.
    std::string displayName() const override;
    // vendor id << 16 | product id; while 0, read from the source endpoint again on each call.
    // Wider than 32 bits: a controller behind a multiplexer answers with a 35-bit id.
    std::uint64_t USBID() const;
    void setUSBID(std::uint64_t usbId) { setIfChanged(USBID_, usbId, "USBID"); }

    const Ref<MidiEndpoint>& midiSourceEndpoint() const { return source_; }
    const Ref<MidiEndpoint>& midiDestinationEndpoint() const { return destination_; }
    MidiPacketSource* sourceEndpoint() const override { return sourceAdapter_.get(); }
    MidiPacketDestination* destinationEndpoint() const override { return destinationAdapter_.get(); }
    bool hasOutput() const { return destination_ != nullptr; }

    QOMidiConfiguration* configuration() const { return configuration_.get(); }
    // A mapping file's logo image name names an image of ours, never a path:
    // not empty, no "/" or "..", no leading dot.
    static bool isLogoImageName(std::string_view name);
    // An equal configuration changes nothing; another one is kept, served,
    // remembered for the endpoint and announced.
    void setConfiguration(const Ref<QOMidiConfiguration>& configuration);
    // Tears down what serves the device and builds it again from the configuration.
    void reloadConfiguration();
    QOMidiPacketProcessor* processor() const { return processor_.get(); }
    QOMidiPacketSender* sender() const { return sender_.get(); }
    QOMidiMenuController* menuController() const { return menuController_.get(); }
    QOMidiHIDDefinition* hidDefinition() const { return hidDefinition_.get(); }
    // A HID connection is open.
    bool hidActive() const { return hidActive_; }
    void setHidActive(bool active) { setIfChanged(hidActive_, active, "hidActive"); }

    bool isActive() const;
    bool isEdited() const;
    // The file's "supportWebsite" when it is an http or https address.
    std::optional<Url> supportWebsite() const;

    // The controller manager's files for this device; the second list has the
    // device's own file at its end when the manager does not offer it.
    std::vector<Ref<QOMidiConfiguration>> compatibleConfigurations();
    std::vector<Ref<QOMidiConfiguration>> compatibleConfigurationsIncludingCurrent();

    // The remembered file's path, or "ignored"; none when nothing is remembered.
    std::optional<std::string> configFile() const;
    bool ignored() const { return configFile() == kIgnored; }
    void setIgnored(bool ignored);
    std::optional<std::string> latestConfigurationUUID() const;
    std::int64_t latestConfigurationVersion() const;
    void setLatestConfiguration(QOMidiConfiguration& configuration);
    bool midiClock() const;
    void setMidiClock(bool on);

    // The selected deck's number is n (1 to 4).
    bool turntableNumberSelected(std::int32_t number) const;

    // MIDI learn: keeps what was learned. A built-in file is never written:
    // a copy with what was learned becomes the device's own file.
    void midiLearnSave();
    void midiLearnRevert();

    // The last input report received, copied into `buffer` as far as it
    // fits: the bytes copied, or -1 without a HID connection.
    std::int64_t readHIDData(std::span<std::uint8_t> buffer) const;
    // Writes one output report (byte 0 its id) to the HID connection, if any.
    void writeHIDData(std::span<const std::uint8_t> report);
    Ref<QOMidiHIDElement> hidElementForKey(const std::string& key, bool output) const override;
    void sendHIDValue(QOMidiHIDElement& element, double midiValue) override;
    bool hasHIDOutput() const override { return hidDefinition_ != nullptr; }
    // Hands the request to the destination endpoint (a device without one refuses it).
    bool sendSysexRequest(QOMidiSysexSendRequest& request) override;

    // Closes the HID connection; destroys and releases processor, sender,
    // menu controller and HID definition. Idempotent.
    void destroy();

private:
    void tearDownHandlers();
    bool saveConfiguration(QOMidiConfiguration& configuration);
    void announceLogo();
    void openHID();
    void closeHID();
    void hidReportReceived(const std::vector<std::uint8_t>& report);
    void hidConnectionEnded(const Ref<Error>& error);
    void writeChangedHIDReports();

    Ref<MidiEndpoint> source_, destination_;
    std::unique_ptr<MidiEndpointSource> sourceAdapter_;
    std::unique_ptr<MidiEndpointDestination> destinationAdapter_;
    mutable std::optional<std::string> sourceDisplayName_;
    mutable std::uint64_t USBID_ = 0;
    Ref<QOMidiConfiguration> configuration_;
    Ref<QOMidiPacketProcessor> processor_;
    Ref<QOMidiPacketSender> sender_;
    Ref<QOMidiMenuController> menuController_;
    Ref<QOMidiHIDDefinition> hidDefinition_;
    std::unique_ptr<HidConnection> hidConnection_;
    bool hidActive_ = false;
    std::vector<std::uint8_t> lastHidReport_;
    std::optional<std::uint64_t> firstHidReportNs_;
    // Output reports touched since the last write, and what each last wrote.
    std::set<const QOMidiHIDReportDescriptor*> changedHidReports_;
    std::map<const QOMidiHIDReportDescriptor*, std::vector<std::uint8_t>> writtenHidReports_;
    bool hidWriteQueued_ = false;
    std::set<std::string> hidOpenWarnings_;
};

}  // namespace mixlo
