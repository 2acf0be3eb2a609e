// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Devices/QOMidiDevice.h"

#include <algorithm>
#include <cctype>

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Midi/Devices/MidiEndpointProperties.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "Classes/Model/Turntable.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Image.h"

namespace mixlo {

namespace {

// The keys whose change `reloadConfiguration` announces, in announcement order.
constexpr const char* kServingKeys[] = {"hidDefinition", "packetProcessor", "packetSender", "menuController"};

Array arrayAt(const Dictionary& d, std::string_view key) {
    const Value v = d.get(key);
    return v.kind() == Value::Kind::Array ? v.arrayValue() : Array{};
}

template <class T>
Ref<T> instanceOf(const ClassInfo* info) {
    Ref<Object> object = info ? info->create() : nullptr;
    Ref<T> typed(dynamic_cast<T*>(object.get()));
    return typed ? typed : make<T>();
}

bool isWebAddress(std::string_view text) {
    const auto startsWithIgnoringCase = [text](std::string_view prefix) {
        return text.size() > prefix.size() &&
               std::equal(prefix.begin(), prefix.end(), text.begin(),
                          [](char a, char b) { return a == std::tolower(static_cast<unsigned char>(b)); });
    };
    return startsWithIgnoringCase("http://") || startsWithIgnoringCase("https://");
}

}  // namespace

MIXLO_DEFINE_CLASS(QOMidiDevice, MidiHandlerDevice) {
    using D = QOMidiDevice;
    builder.property(
        "displayName", [](D& d) { return Value(d.displayName()); },
        [](D& d, const Value& v) {
            d.willChangeValueForKey("displayName");
            d.setDisplayName(v.stringValue());
            d.didChangeValueForKey("displayName");
        });
    builder.property(
        "USBID", [](D& d) { return Value(static_cast<std::int64_t>(d.USBID())); },
        [](D& d, const Value& v) { d.setUSBID(static_cast<std::uint64_t>(v.int64Value())); });
    builder.property("configuration", [](D& d) { return Value(d.configuration()); });
    builder.property("sourceEndpoint", [](D& d) { return Value(d.midiSourceEndpoint()); });
    builder.property("destinationEndpoint", [](D& d) { return Value(d.midiDestinationEndpoint()); });
    builder.property("packetProcessor", [](D& d) { return Value(d.processor()); });
    builder.property("packetSender", [](D& d) { return Value(d.sender()); });
    builder.property("menuController", [](D& d) { return Value(d.menuController()); });
    builder.property("hidDefinition", [](D& d) { return Value(d.hidDefinition()); });
    builder.property("hidActive", &D::hidActive);
    builder.property("hasOutput", &D::hasOutput);
    builder.property("isActive", &D::isActive).dependsOn({"enabled", "packetProcessor.controlMappings"});
    builder.property("isEdited", &D::isEdited).dependsOn({"packetProcessor.isEdited"});
    builder
        .property("supportWebsite",
                  [](D& d) {
                      const auto url = d.supportWebsite();
                      return url ? Value(*url) : Value();
                  })
        .dependsOn({"configuration"});
    builder.property("configFile", [](D& d) {
        const auto file = d.configFile();
        return file ? Value(*file) : Value();
    });
    builder.property("ignored", &D::ignored, &D::setIgnored).dependsOn({"configFile"});
    builder.property("latestConfigurationUUID", [](D& d) {
        const auto uuid = d.latestConfigurationUUID();
        return uuid ? Value(*uuid) : Value();
    });
    builder.property("latestConfigurationVersion", &D::latestConfigurationVersion);
    builder.property("midiClock", &D::midiClock, &D::setMidiClock);
    for (std::int32_t n = 1; n <= 4; ++n) {
        builder
            .property("turntable" + std::to_string(n) + "Selected",
                      [n](D& d) { return Value(d.turntableNumberSelected(n)); })
            .dependsOn({"turntableSelected"});
    }
}

QOMidiDevice::QOMidiDevice(Ref<MidiEndpoint> source, Ref<MidiEndpoint> destination, MidiBackend* backend)
    : source_(std::move(source)), destination_(std::move(destination)) {
    if (backend && source_) sourceAdapter_ = std::make_unique<MidiEndpointSource>(*backend, source_);
    if (backend && destination_)
        destinationAdapter_ = std::make_unique<MidiEndpointDestination>(*backend, destination_);
}

QOMidiDevice::~QOMidiDevice() {
    hidActive_ = false;  // nobody is told while the device goes
    tearDownHandlers();
}

std::string QOMidiDevice::displayName() const {
    std::string name = MidiHandlerDevice::displayName();
    if (!name.empty()) return name;
    if (!sourceDisplayName_) sourceDisplayName_ = source_ ? source_->displayName() : std::string();
    return *sourceDisplayName_;
}

std::uint64_t QOMidiDevice::USBID() const {
    if (USBID_ == 0 && source_) USBID_ = source_->usbID();
    return USBID_;
}

// Configuration.

void QOMidiDevice::setConfiguration(const Ref<QOMidiConfiguration>& configuration) {
    if (configuration_ == configuration) return;
    if (configuration_ && configuration && configuration_->isEqual(*configuration)) return;
    willChangeValueForKey("configuration");
    configuration_ = configuration;
    didChangeValueForKey("configuration");
    reloadConfiguration();
    if (configuration_ && source_) {
        willChangeValueForKey("configFile");
        if (!configuration_->isNew()) {
            MidiEndpointProperties::setStringProperty(*source_, kConfigurationKey, configuration_->configFile());
        } else if (!ignored()) {
            MidiEndpointProperties::removeProperty(*source_, kConfigurationKey);
        }
        didChangeValueForKey("configFile");
    }
    NotificationCenter::defaultCenter().post(kQOMIDIDeviceConfigurationChanged, this);
}

void QOMidiDevice::reloadConfiguration() {
    const bool hadProcessor = processor_ != nullptr;
    for (const char* key : kServingKeys) willChangeValueForKey(key);
    tearDownHandlers();
    if (configuration_) {
        QOMidiConfiguration& c = *configuration_;
        setUserInfo(c.userInfo());
        setMappingIdentity(c.version(), c.uuid());
        const Dictionary& file = c.midiConfig();
        // The definition first: the mappings find their HID elements in its reports.
        if (const ClassInfo* hidClass = c.hidDefinitionClass()) {
            const Ref<Object> made = hidClass->create();
            hidDefinition_ = Ref<QOMidiHIDDefinition>(dynamic_cast<QOMidiHIDDefinition*>(made.get()));
            if (hidDefinition_) {
                hidDefinition_->initForDevice(this);
                hidDefinition_->load();
            }
        }
        // The sender first: it may select the first deck, which the processor then finds.
        sender_ = instanceOf<QOMidiPacketSender>(c.senderClass());
        sender_->initWithPropertyList(arrayAt(file, "outputs"), this);
        processor_ = instanceOf<QOMidiPacketProcessor>(c.processorClass());
        processor_->initWithPropertyList(arrayAt(file, "controls"), c.disregardedControls(), c.userInfo(), this);
        setPacketHandlers(processor_.get(), sender_.get());
        // Both set up on the next run-loop pass, the processor first.
        processor_->start();
        sender_->start();
        menuController_ = c.newMenuController();
        openHID();
        if (!hadProcessor) announceLogo();
    }
    for (auto key = std::rbegin(kServingKeys); key != std::rend(kServingKeys); ++key) didChangeValueForKey(*key);
}

bool QOMidiDevice::isLogoImageName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find("..") == std::string_view::npos;
}

void QOMidiDevice::announceLogo() {
    const std::string name = configuration_->logoImageName();
    if (name.empty()) return;
    if (!isLogoImageName(name)) {
        log("Warning: the logo image \"%@\" of %@ is not an image name (ignored)", name, configuration_->configFile());
        return;
    }
    Ref<Image> logo = Image::named(name);
    if (!logo) return;
    RunLoop::main().dispatchAsync(
        [logo] { NotificationCenter::defaultCenter().post(kMXRunLogoAnimation, logo.get()); });
}

void QOMidiDevice::destroy() {
    if (!processor_ && !sender_ && !menuController_ && !hidDefinition_) return;
    for (const char* key : kServingKeys) willChangeValueForKey(key);
    tearDownHandlers();
    for (auto key = std::rbegin(kServingKeys); key != std::rend(kServingKeys); ++key) didChangeValueForKey(*key);
}

void QOMidiDevice::tearDownHandlers() {
    closeHID();
    if (processor_) processor_->destroy();
    if (sender_) sender_->destroy();
    setPacketHandlers(nullptr, nullptr);
    processor_ = nullptr;
    sender_ = nullptr;
    menuController_ = nullptr;
    hidDefinition_ = nullptr;
}

bool QOMidiDevice::sendSysexRequest(QOMidiSysexSendRequest& request) {
    return request.sendToDestinationEndpoint(destination_);
}

// Derived state.

bool QOMidiDevice::isActive() const { return isEnabled() && processor_ && !processor_->controlMappings().empty(); }

bool QOMidiDevice::isEdited() const { return processor_ && processor_->isEdited(); }

std::optional<Url> QOMidiDevice::supportWebsite() const {
    if (!configuration_) return std::nullopt;
    const std::string address = configuration_->supportWebsite();
    // Files come from anywhere: only web pages are offered to open.
    if (!isWebAddress(address)) return std::nullopt;
    return Url{address};
}

bool QOMidiDevice::turntableNumberSelected(std::int32_t number) const {
    const Ref<Turntable> selected = turntableSelected();
    return selected && selected->turntableNumber() == number;
}

// Per-endpoint memory.

std::optional<std::string> QOMidiDevice::configFile() const {
    return source_ ? MidiEndpointProperties::stringProperty(*source_, kConfigurationKey) : std::nullopt;
}

void QOMidiDevice::setIgnored(bool ignored) {
    if (!source_) return;
    willChangeValueForKey("configFile");
    if (ignored) {
        MidiEndpointProperties::setStringProperty(*source_, kConfigurationKey, kIgnored);
    } else {
        MidiEndpointProperties::removeProperty(*source_, kConfigurationKey);
    }
    didChangeValueForKey("configFile");
}

std::optional<std::string> QOMidiDevice::latestConfigurationUUID() const {
    if (!source_) return std::nullopt;
    const auto latest = MidiEndpointProperties::dictionaryProperty(*source_, kLatestConfigurationKey);
    if (!latest) return std::nullopt;
    const Value uuid = latest->get("uuid");
    if (uuid.kind() != Value::Kind::String) return std::nullopt;
    return uuid.stringValue();
}

std::int64_t QOMidiDevice::latestConfigurationVersion() const {
    if (!source_) return 0;
    const auto latest = MidiEndpointProperties::dictionaryProperty(*source_, kLatestConfigurationKey);
    if (!latest) return 0;
    const Value version = latest->get("version");
    return version.isNumber() ? version.int64Value() : 0;
}

void QOMidiDevice::setLatestConfiguration(QOMidiConfiguration& configuration) {
    if (!source_) return;
    willChangeValueForKey("latestConfigurationUUID");
    willChangeValueForKey("latestConfigurationVersion");
    MidiEndpointProperties::setDictionaryProperty(
        *source_, kLatestConfigurationKey,
        Dictionary{{"uuid", Value(configuration.uuid())}, {"version", Value(configuration.version())}});
    didChangeValueForKey("latestConfigurationVersion");
    didChangeValueForKey("latestConfigurationUUID");
}

bool QOMidiDevice::midiClock() const {
    return source_ && MidiEndpointProperties::integerProperty(*source_, kMidiClockKey) == 1;
}

void QOMidiDevice::setMidiClock(bool on) {
    if (!source_) return;
    willChangeValueForKey("midiClock");
    if (on) {
        MidiEndpointProperties::setIntegerProperty(*source_, kMidiClockKey, 1);
    } else {
        MidiEndpointProperties::removeProperty(*source_, kMidiClockKey);
    }
    didChangeValueForKey("midiClock");
}

// MIDI learn.

bool QOMidiDevice::saveConfiguration(QOMidiConfiguration& configuration) {
    if (!processor_ || !sender_) return false;
    return configuration.save({processor_->propertyList(), processor_->disregardedControls(), sender_->propertyList()});
}

void QOMidiDevice::midiLearnSave() {
    if (!processor_ || !configuration_) return;
    processor_->midiLearnSave();
    if (!configuration_->isBuiltIn()) {
        saveConfiguration(*configuration_);
        return;
    }
    Ref<QOMidiConfiguration> copy = configuration_->copy();
    const std::string copyName =
        localizedStringIfPresent("midiDeviceConfigurationCopyName", "MidiConfiguration").value_or(std::string());
    copy->setName(format(copyName, copy->name()));
    // The learned file replaces the built-in one for this controller even when it could not be written.
    saveConfiguration(*copy);
    setConfiguration(copy);
}

void QOMidiDevice::midiLearnRevert() {
    if (processor_) processor_->midiLearnRevert();
}

}  // namespace mixlo
