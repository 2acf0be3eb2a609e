// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Bar/MXTMidiBarController.h"

#include <utility>

#include "Classes/App/Support/AppDelegateState.h"
#include "Classes/Midi/Bar/MidiBarClasses.h"
#include "Classes/Midi/Bar/MidiBarInterfaces.h"
#include "Classes/Midi/Devices/QOMidiController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/ViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTMidiBarController, Object) {
    builder.property("activeDevice", [](MXTMidiBarController& c) { return Value(c.activeDevice()); });
}

MXTMidiBarController::MXTMidiBarController() {
    WeakRef<MXTMidiBarController> weak(this);
    observers_.push_back(NotificationCenter::defaultCenter().addObserver(kQOMIDIDeviceConfigurationChanged, nullptr,
                                                                         [weak](const Notification&) {
                                                                             if (auto self = weak.lock())
                                                                                 self->midiDeviceConfigurationChanged();
                                                                         }));
}

MXTMidiBarController::~MXTMidiBarController() = default;

std::optional<std::string> MXTMidiBarController::barClassNameForUSBID(std::uint64_t usbId) {
    for (const auto& bar : kMXTMidiBarClassesByUSBID)
        if (bar.first == usbId) return bar.second;
    return std::nullopt;
}

std::uint64_t MXTMidiBarController::barUSBID(const QOMidiDevice& device) {
    if (const std::uint64_t own = device.USBID()) return own;
    const QOMidiConfiguration* file = device.configuration();
    if (!file || !file->isBuiltIn() || file->USBIDs().size() != 1 || file->USBIDs().front() <= 0) return 0;
    return static_cast<std::uint64_t>(file->USBIDs().front());
}

Ref<QOMidiDevice> MXTMidiBarController::chooseActiveDevice(const std::vector<Ref<QOMidiDevice>>& devices) {
    for (const Ref<QOMidiDevice>& device : devices)
        if (device->isActive() && device->configuration() && device->configuration()->isBuiltIn()) return device;
    return nullptr;
}

void MXTMidiBarController::midiDeviceConfigurationChanged() {
    const Ref<QOMidiController> manager = QOMidiController::sharedMidiController();
    setActiveDevice(manager ? chooseActiveDevice(manager->devices()) : nullptr);
}

void MXTMidiBarController::setActiveDevice(const Ref<QOMidiDevice>& device) {
    if (device == m_activeDevice) return;
    willChangeValueForKey("activeDevice");
    m_activeDevice = device;
    didChangeValueForKey("activeDevice");
    Ref<Object> bar;
    const std::uint64_t usbId = device ? barUSBID(*device) : 0;
    if (device && usbId != 0) {
        saveAppConfiguration();
        if (const auto name = barClassNameForUSBID(usbId)) {
            const ClassInfo* info = ClassRegistry::shared().classNamed(*name);
            Ref<Object> made = info ? info->create() : nullptr;
            auto* barInit = dynamic_cast<MidiDeviceBar*>(made.get());
            if (barInit && dynamic_cast<ViewController*>(made.get()) && barInit->initForDevice(*device))
                bar = std::move(made);
        }
    } else if (!device) {
        resetAppConfiguration();
    }
    // A device without a USB id saved no curve, so it restores none either.
    bar_ = Ref<ViewController>(dynamic_cast<ViewController*>(bar.get()));
    installBar(bar_.get());
}

void MXTMidiBarController::installBar(ViewController* bar) {
    AppDelegateState* app = AppDelegateState::current();
    if (auto* host = dynamic_cast<MidiBarHost*>(app ? app->landscapeScreen() : nullptr))
        host->setBottomBarViewController(bar);
}

void MXTMidiBarController::saveAppConfiguration() {
    m_originalCrossfadeStyle = currentModel().mixer()->masterCrossfadeStyle();
    savedCrossfadeStyle_ = true;
}

void MXTMidiBarController::resetAppConfiguration() {
    if (!savedCrossfadeStyle_) return;
    currentModel().mixer()->setMasterCrossfadeStyle(m_originalCrossfadeStyle);
    savedCrossfadeStyle_ = false;
}

}  // namespace mixlo
