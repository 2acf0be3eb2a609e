// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/App/Support/AwakeFromNib.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The one manager of connected controllers. It turns every online source of
// the shared MIDI back end into a device, paired with the destination of the
// same hardware, gives each device a mapping file from the catalogue
// (built-in files, then the user's), offers a newer built-in file once per
// version, and tears the devices down at termination. "devices" and
// "midiActive" are observable. Main thread only.
class QOMidiController : public Object, public AwakeFromNib, public AlertDelegate {
    MIXLO_OBJECT(QOMidiController)
public:
    // The analytics event of a connected device.
    static constexpr std::int32_t kMidiDeviceConnectedEvent = 12;
    // The tag of the newer-mapping alert.
    static constexpr std::int64_t kNewerConfigurationAlertTag = 1;
    // Delay of the first scan after launch, in seconds.
    static constexpr double kStartupScanDelay = 0.2;

    // Records itself as the shared instance.
    QOMidiController();
    ~QOMidiController() override;

    // The manager made last, while it lives; null before.
    static Ref<QOMidiController> sharedMidiController();

    // Observes launch, termination, the back end's set-up changes and saved mapping files.
    void awakeFromNib() override;

    // In the order the devices were added.
    const std::vector<Ref<QOMidiDevice>>& devices() const { return devices_; }
    // A device is enabled and has mappings.
    bool midiActive() const;

    QOMidiDevice* deviceForEndpoint(const MidiEndpoint* endpoint) const;
    void addMidiDevice(const Ref<QOMidiDevice>& device);
    void removeMidiDevice(const Ref<QOMidiDevice>& device);
    // Asks the back end to list its ports again; its set-up change follows.
    void rescanDevices();

    static std::vector<std::string> bundleConfigFiles();
    static std::vector<std::string> userConfigFiles();
    static std::vector<std::string> configFiles();
    // Reads the catalogue again; unchanged files keep their objects.
    void loadConfigurations();
    const std::vector<Ref<QOMidiConfiguration>>& configurations();

    // Files for the device's USB id, then files for its name.
    std::vector<Ref<QOMidiConfiguration>> compatibleConfigurationsForDevice(QOMidiDevice& device);
    // None for a device set to "None"; else the remembered file when it is
    // compatible, else the first compatible one.
    Ref<QOMidiConfiguration> preferredConfigurationForDevice(QOMidiDevice& device);
    // A built-in file newer than the device's own, not offered before.
    Ref<QOMidiConfiguration> newerConfigurationForDevice(QOMidiDevice& device);
    void checkNewerConfigurationForDevice(QOMidiDevice& device);
    void checkNewerConfigurationHandleAlertResult(bool accepted, const Dictionary& info);
    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;

    // A device for the source, with the destination of the same hardware.
    Ref<QOMidiDevice> createDeviceForSourceEndpoint(const Ref<MidiEndpoint>& source);
    // "Added MIDI controller: <name> (<kind of file>, USB ID: 0x<id>)".
    static void logAddedController(QOMidiDevice& device);
    // Makes devices for new online sources and removes those whose source went.
    void midiSetupChanged();
    void midiConfigurationsChanged();
    // The first scan, once, a moment after launch.
    void handleApplicationDidShowMainWindow();
    void handleTerminate();

private:
    void postDeviceConfigurationChanged();

    std::optional<std::vector<Ref<QOMidiConfiguration>>> configurations_;
    std::vector<Ref<QOMidiDevice>> devices_;
    Ref<QOMidiDevice> m_deviceShowingSheet;
    bool m_didTriggerStartup = false;
    std::vector<Ref<NotificationObserver>> observers_;
    Ref<Timer> startupScan_;
};

}  // namespace mixlo
