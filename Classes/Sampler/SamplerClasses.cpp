// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/SamplerClasses.h"

#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"
#include "Classes/Sampler/QOAbstractAudioSampler.h"
#include "Classes/Sampler/QOAudioSampleRecorder.h"
#include "Classes/Sampler/QOAudioSampleRecorderController.h"
#include "Classes/Sampler/QOAudioSamplerContainer.h"
#include "Classes/Sampler/QOCAAudioSampler.h"
#include "Classes/Sampler/Samples/QOSampleLibrary.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerSamplerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOAbstractAudioSampler::staticClassInfo(),
             &QOCAAudioSampler::staticClassInfo(),
             &QOSample::staticClassInfo(),
             &QOSampleCollection::staticClassInfo(),
             &QOSampleLibrary::staticClassInfo(),
             &QOAudioSamplerContainer::staticClassInfo(),
             &QOSamplerPreset::staticClassInfo(),
             &QOSamplerPresetCollection::staticClassInfo(),
             &QOSamplerPresetLibrary::staticClassInfo(),
             &QOAudioSampleRecorder::staticClassInfo(),
             &QOAudioSampleRecorderController::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
