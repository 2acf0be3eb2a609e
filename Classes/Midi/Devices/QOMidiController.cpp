// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiController.h"

#include <algorithm>
#include <filesystem>
#include <system_error>

#include "Classes/App/Support/QOTAnalyticsController.h"
#include "Classes/Keys/AppNotifications.h"
#include "platform/midi/MidiBackend.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(QOMidiController, Object) {
    using C = QOMidiController;
    builder.classOperation("sharedMidiController", [] { return Value(C::sharedMidiController()); });
    builder.property("devices", [](C& c) {
        Array devices;
        for (const auto& device : c.devices()) devices.push_back(Value(device));
        return Value(devices);
    });
    builder.property("midiActive", &C::midiActive).dependsOn({"devices"});
}

namespace {

// The manager made last; the object factory's registry keeps it alive.
struct LastManager {
    WeakRef<QOMidiController> manager;
};
WeakRef<QOMidiController>& sharedManager() { return SharedInstance<LastManager>::get().manager; }

// Names shorter than this never pair by their common start or end.
constexpr std::size_t kMinimumCommonNameLength = 4;

std::string trimmed(std::string_view text) {
    const auto isBlank = [](char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; };
    while (!text.empty() && isBlank(text.front())) text.remove_prefix(1);
    while (!text.empty() && isBlank(text.back())) text.remove_suffix(1);
    return std::string(text);
}

// The name two ports of one controller without entities share: the whole
// name, else a common start, else a common end of at least four characters.
// None when they do not pair; an empty name when the names are equal.
std::optional<std::string> commonName(const std::string& a, const std::string& b) {
    if (a == b) return std::string();
    const std::size_t shorter = std::min(a.size(), b.size());
    std::size_t prefix = 0;
    while (prefix < shorter && a[prefix] == b[prefix]) ++prefix;
    if (prefix >= kMinimumCommonNameLength) return trimmed(std::string_view(a).substr(0, prefix));
    std::size_t suffix = 0;
    while (suffix < shorter && a[a.size() - 1 - suffix] == b[b.size() - 1 - suffix]) ++suffix;
    if (suffix >= kMinimumCommonNameLength) return trimmed(std::string_view(a).substr(a.size() - suffix));
    return std::nullopt;
}

// The mapping files directly in a folder, by name.
std::vector<std::string> mappingFilesIn(const std::string& folder) {
    std::vector<std::string> files;
    std::error_code ec;
    for (fs::directory_iterator it(folder, ec), end; !ec && it != end; it.increment(ec)) {
        const fs::path& path = it->path();
        if (it->is_directory(ec) || path.extension() != std::string(".") + kMidiMappingFileExtension) continue;
        files.push_back(path.string());
    }
    std::sort(files.begin(), files.end());
    return files;
}

}  // namespace

QOMidiController::QOMidiController() { sharedManager() = WeakRef<QOMidiController>(this); }

QOMidiController::~QOMidiController() {
    for (const auto& observer : observers_) observer->invalidate();
    if (startupScan_) startupScan_->invalidate();
}

Ref<QOMidiController> QOMidiController::sharedMidiController() { return sharedManager().lock(); }

void QOMidiController::awakeFromNib() {
    auto& center = NotificationCenter::defaultCenter();
    observers_.push_back(center.addObserver(kApplicationDidFinishLaunchingNotification, nullptr,
                                            [this](const Notification&) { handleApplicationDidShowMainWindow(); }));
    observers_.push_back(center.addObserver(kApplicationWillTerminateNotification, nullptr,
                                            [this](const Notification&) { handleTerminate(); }));
    observers_.push_back(center.addObserver(MidiBackend::kSetupChangedNotification, nullptr,
                                            [this](const Notification&) { midiSetupChanged(); }));
    observers_.push_back(center.addObserver(kQOMIDIConfigurationsChanged, nullptr,
                                            [this](const Notification&) { midiConfigurationsChanged(); }));
}

bool QOMidiController::midiActive() const {
    return std::any_of(devices_.begin(), devices_.end(), [](const auto& device) { return device->isActive(); });
}

QOMidiDevice* QOMidiController::deviceForEndpoint(const MidiEndpoint* endpoint) const {
    if (!endpoint) return nullptr;
    for (const auto& device : devices_) {
        if (device->midiSourceEndpoint().get() == endpoint || device->midiDestinationEndpoint().get() == endpoint)
            return device.get();
    }
    return nullptr;
}

void QOMidiController::addMidiDevice(const Ref<QOMidiDevice>& device) {
    if (!device) return;
    willChangeValueForKey("devices");
    devices_.push_back(device);
    didChangeValueForKey("devices");
    postDeviceConfigurationChanged();
    QOTAnalyticsController::logEvent(kMidiDeviceConnectedEvent,
                                     {{"MIDI Device", format("%@ (0x%X)", device->displayName(), device->USBID())}});
}

void QOMidiController::removeMidiDevice(const Ref<QOMidiDevice>& device) {
    if (!device) return;
    device->destroy();
    const auto it = std::find(devices_.begin(), devices_.end(), device);
    if (it == devices_.end()) return;
    willChangeValueForKey("devices");
    devices_.erase(it);
    didChangeValueForKey("devices");
    postDeviceConfigurationChanged();
}

void QOMidiController::rescanDevices() {
    if (MidiBackend* backend = MidiBackend::shared()) backend->restart();
}

std::vector<std::string> QOMidiController::bundleConfigFiles() {
    return mappingFilesIn(QOMidiConfiguration::builtInFolder());
}

std::vector<std::string> QOMidiController::userConfigFiles() { return mappingFilesIn(AppFolders::documents()); }

std::vector<std::string> QOMidiController::configFiles() {
    auto files = bundleConfigFiles();
    const auto user = userConfigFiles();
    files.insert(files.end(), user.begin(), user.end());
    return files;
}

void QOMidiController::loadConfigurations() {
    auto fresh = QOMidiConfiguration::configurationsForConfigFiles(configFiles());
    if (configurations_) {
        // Devices keep using the objects of files that did not change.
        for (auto& entry : fresh) {
            const auto same = std::find_if(configurations_->begin(), configurations_->end(),
                                           [&entry](const auto& old) { return old->isEqual(*entry); });
            if (same != configurations_->end()) entry = *same;
        }
    }
    configurations_ = std::move(fresh);
}

const std::vector<Ref<QOMidiConfiguration>>& QOMidiController::configurations() {
    if (!configurations_) loadConfigurations();
    return *configurations_;
}

std::vector<Ref<QOMidiConfiguration>> QOMidiController::compatibleConfigurationsForDevice(QOMidiDevice& device) {
    const auto& catalogue = configurations();
    const auto usbId = static_cast<std::int64_t>(device.USBID());
    const std::string name = device.displayName();
    std::vector<Ref<QOMidiConfiguration>> compatible;
    for (const auto& c : catalogue) {
        const auto& ids = c->USBIDs();
        if (std::find(ids.begin(), ids.end(), usbId) != ids.end()) compatible.push_back(c);
    }
    const std::size_t byUsbId = compatible.size();
    for (const auto& c : catalogue) {
        const auto& names = c->endpointNames();
        if (std::find(names.begin(), names.end(), name) == names.end()) continue;
        if (!std::any_of(compatible.begin(), compatible.begin() + static_cast<std::ptrdiff_t>(byUsbId),
                         [&c](const auto& entry) { return entry.get() == c.get(); }))
            compatible.push_back(c);
    }
    return compatible;
}

Ref<QOMidiConfiguration> QOMidiController::preferredConfigurationForDevice(QOMidiDevice& device) {
    // "None" holds until the user picks a file again: a controller that comes
    // back is not handed the first compatible one.
    if (device.ignored()) return nullptr;
    const auto compatible = compatibleConfigurationsForDevice(device);
    if (compatible.empty()) return nullptr;
    if (const auto remembered = device.configFile()) {
        for (const auto& c : compatible)
            if (c->configFile() == *remembered) return c;
    }
    return compatible.front();
}

Ref<QOMidiConfiguration> QOMidiController::newerConfigurationForDevice(QOMidiDevice& device) {
    QOMidiConfiguration* current = device.configuration();
    if (!current || current->isBuiltIn()) return nullptr;
    std::vector<Ref<QOMidiConfiguration>> candidates;
    for (const auto& c : configurations()) {
        if (!c->isBuiltIn() || c->version() <= current->version()) continue;
        const bool sameFile = current->uuid().empty()
                                  ? c->USBIDs() == current->USBIDs() && c->endpointNames() == current->endpointNames()
                                  : c->uuid() == current->uuid();
        if (sameFile) candidates.push_back(c);
    }
    if (current->uuid().empty() && !candidates.empty()) {
        // Among files for the same hardware, those named like the device's own.
        const std::string name = current->name();
        std::vector<Ref<QOMidiConfiguration>> named;
        for (const auto& c : candidates)
            if (c->name().find(name) != std::string::npos) named.push_back(c);
        if (!named.empty()) candidates = std::move(named);
    }
    if (candidates.empty()) return nullptr;
    Ref<QOMidiConfiguration> newest = candidates.back();
    if (newest->uuid() == device.latestConfigurationUUID().value_or(""))
        return newest->version() > device.latestConfigurationVersion() ? newest : nullptr;
    return newest;
}

void QOMidiController::checkNewerConfigurationForDevice(QOMidiDevice& device) {
    const Ref<QOMidiConfiguration> newer = newerConfigurationForDevice(device);
    if (!newer) return;
    m_deviceShowingSheet = Ref<QOMidiDevice>(&device);
    const std::string title =
        format(localizedString("newMidiConfigurationAvailableMsgText", "MidiConfiguration"), device.displayName());
    auto alert = make<Alert>(title, localizedString("newMidiConfigurationAvailableInfoText", "MidiConfiguration"), this,
                             localizedString("Cancel"), std::vector<std::string>{localizedString("OK")});
    alert->setTag(kNewerConfigurationAlertTag);
    alert->setAssociatedValue(
        Value(Dictionary{{"device", Value(m_deviceShowingSheet)}, {"configuration", Value(newer)}}), "contextInfo");
    alert->show();
}

void QOMidiController::checkNewerConfigurationHandleAlertResult(bool accepted, const Dictionary& info) {
    const auto device = info.get("device").objectAs<QOMidiDevice>();
    const auto configuration = info.get("configuration").objectAs<QOMidiConfiguration>();
    if (device && configuration) {
        // Remembered whatever the answer, so this version is not offered again.
        device->setLatestConfiguration(*configuration);
        // A controller unplugged while the question was up stays torn down.
        const bool connected = std::find(devices_.begin(), devices_.end(), device) != devices_.end();
        if (accepted && connected) device->setConfiguration(configuration);
    }
    m_deviceShowingSheet = nullptr;
}

void QOMidiController::alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) {
    if (alert.tag() != kNewerConfigurationAlertTag) return;
    const Value info = alert.associatedValue("contextInfo");
    checkNewerConfigurationHandleAlertResult(
        buttonIndex != alert.cancelButtonIndex(),
        info.kind() == Value::Kind::Dictionary ? info.dictionaryValue() : Dictionary());
}

Ref<QOMidiDevice> QOMidiController::createDeviceForSourceEndpoint(const Ref<MidiEndpoint>& source) {
    MidiBackend* backend = MidiBackend::shared();
    Ref<MidiEndpoint> destination;
    std::optional<std::string> name;
    for (const auto& candidate : backend ? backend->destinations() : std::vector<Ref<MidiEndpoint>>()) {
        // A destination serves one device only.
        if (candidate.get() == source.get() || deviceForEndpoint(candidate.get())) continue;
        if (source->hasEntity() || candidate->hasEntity()) {
            // Ports of one client belong together; ports of different ones never do.
            if (source->entity() != candidate->entity()) continue;
            destination = candidate;
            break;
        }
        if (auto common = commonName(source->displayName(), candidate->displayName())) {
            destination = candidate;
            if (!common->empty()) name = std::move(common);
            break;
        }
    }
    auto device = make<QOMidiDevice>(source, destination);
    // A client's ports show under the client's name, which mapping files list.
    if (source->hasEntity()) name = source->clientName().empty() ? source->entity() : source->clientName();
    if (name && !name->empty()) device->setValueForKey(Value(*name), "displayName");
    return device;
}

void QOMidiController::logAddedController(QOMidiDevice& device) {
    const std::string sourceName = device.midiSourceEndpoint() ? device.midiSourceEndpoint()->displayName() : "";
    const std::string deviceName =
        device.displayName() == sourceName ? device.displayName() : format("%@ [%@]", device.displayName(), sourceName);
    const QOMidiConfiguration* configuration = device.configuration();
    const char* kind = !configuration               ? "new"
                       : configuration->isBuiltIn() ? "built-in"
                       : configuration->isNew()     ? "new"
                                                    : "user-defined";
    log("Added MIDI controller: %@ (%@, USB ID: 0x%X)", deviceName, kind, device.USBID());
}

void QOMidiController::midiSetupChanged() {
    MidiBackend* backend = MidiBackend::shared();
    if (!backend) return;
    bool loaded = false;
    for (const auto& source : backend->sources()) {
        if (deviceForEndpoint(source.get()) || !source->isOnline()) continue;
        // Only a pass that finds a new controller reads the mapping files.
        if (!loaded) {
            loadConfigurations();
            loaded = true;
        }
        Ref<QOMidiDevice> device = createDeviceForSourceEndpoint(source);
        Ref<QOMidiConfiguration> configuration = preferredConfigurationForDevice(*device);
        if (!configuration) configuration = QOMidiConfiguration::initWithDevice(device->displayName(), device->USBID());
        device->setConfiguration(configuration);
        logAddedController(*device);
        addMidiDevice(device);
        if (!configuration->isNew()) checkNewerConfigurationForDevice(*device);
    }
    // Ports that went away left the lists offline: their devices go.
    const auto current = devices_;
    for (const auto& device : current)
        if (!device->midiSourceEndpoint()->isOnline()) removeMidiDevice(device);
}

void QOMidiController::midiConfigurationsChanged() {
    loadConfigurations();
    postDeviceConfigurationChanged();
}

void QOMidiController::handleApplicationDidShowMainWindow() {
    if (m_didTriggerStartup) return;
    m_didTriggerStartup = true;
    WeakRef<QOMidiController> weak(this);
    startupScan_ = RunLoop::main().performAfterDelay(kStartupScanDelay, [weak] {
        if (auto manager = weak.lock()) manager->midiSetupChanged();
    });
}

void QOMidiController::handleTerminate() {
    if (devices_.empty()) return;
    // A device may take others with it (a multiplexer its controller): walk a copy.
    const auto current = devices_;
    for (const auto& device : current) device->destroy();
    willChangeValueForKey("devices");
    devices_.clear();
    didChangeValueForKey("devices");
}

void QOMidiController::postDeviceConfigurationChanged() {
    NotificationCenter::defaultCenter().post(kQOMIDIDeviceConfigurationChanged, this);
}

}  // namespace mixlo
