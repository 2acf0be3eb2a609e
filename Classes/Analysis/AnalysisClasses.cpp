// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisClasses.h"

#include "Classes/Analysis/MXAutoGainController.h"
#include "Classes/Analysis/MXBPMDetector.h"
#include "Classes/Analysis/MXKeyDetector.h"
#include "Classes/Analysis/MXProcessingFactory.h"
#include "Classes/Analysis/MXProcessingUtils.h"
#include "Classes/Analysis/MXWaveformColorsProcessor.h"
#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/Analysis/MXZGainDetector.h"
#include "Classes/Analysis/QOProcessing.h"
#include "Classes/Analysis/SongWaveColorsProcessor.h"
#include "Classes/Analysis/SongWaveProcessor.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerAnalysisClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &QOProcessing::staticClassInfo(),
             &MXBPMDetector::staticClassInfo(),
             &MXKeyDetector::staticClassInfo(),
             &MXZGainDetector::staticClassInfo(),
             &MXWaveformProcessor::staticClassInfo(),
             &MXWaveformColorsProcessor::staticClassInfo(),
             &SongWaveProcessor::staticClassInfo(),
             &SongWaveColorsProcessor::staticClassInfo(),
             &MXProcessingFactory::staticClassInfo(),
             &MXProcessingTurntableController::staticClassInfo(),
             &MXAutoGainController::staticClassInfo(),
             &MXAutoStartEndPointController::staticClassInfo(),
         })
        registry.registerClass(*info);
    MXCachedDataLibrary::setProcessorClassNames(&MXProcessingUtils::allProcessorClassNames);
}

}  // namespace mixlo
