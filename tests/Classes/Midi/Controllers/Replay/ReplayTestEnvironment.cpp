// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/ActionModel/ActionModelClasses.h"
#include "Classes/Midi/Controllers/MidiControllerClasses.h"
#include "Classes/Midi/Devices/MidiDevicesClasses.h"
#include "Classes/Midi/Mappings/MidiMappingsClasses.h"
#include "Classes/Midi/Processing/MidiProcessingClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Sampler/Presets/SamplerPresetDefaults.h"
#include "Classes/Settings/MXTDefaults.h"
#include "tests/support/PrivateProfile.h"

namespace {
// The system clock: the engine and the server run in real time.
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerActionModelClasses, mixlo::registerMidiMappingsClasses,
     mixlo::registerMidiProcessingClasses, mixlo::registerMidiDevicesClasses, mixlo::registerMidiControllerClasses,
     mixlo::registerSamplerPresetDefaults, [] { mixlo::MXTDefaults::registerDefaults(); }},
    mixlo::test::PrivateProfile::Clock::System);
}  // namespace
