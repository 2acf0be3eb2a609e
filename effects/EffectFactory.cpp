// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/EffectFactory.h"

#include "effects/TQAmper.h"
#include "effects/TQBeatStretcherDialtro.h"
#include "effects/TQDialtroPhaser.h"
#include "effects/TQFilterBank.h"
#include "effects/TQFilterPattern.h"
#include "effects/TQFlangerWhirlon.h"
#include "effects/TQMetalAmpWhirlon.h"
#include "effects/TQMultiModeFilterWhirlon.h"
#include "effects/TQPanLooper.h"
#include "effects/TQPatternDelay.h"
#include "effects/TQPitchDelayT.h"
#include "effects/TQPitchLooperWhirlon.h"
#include "effects/TQReverb3.h"
#include "effects/TQReverbHQ.h"
#include "effects/TQReverseDelayV.h"
#include "effects/TQRinger.h"
#include "effects/TQSliceArranger.h"
#include "effects/TQSonvira.h"
#include "effects/TQStutter.h"
#include "effects/TQTapeStopper.h"
#include "effects/TQTonalizerEffect.h"
#include "effects/TQTransientLooper.h"
#include "effects/TQTriggerLooper.h"
#include "effects/TQVowelFilterWhirlon.h"

namespace mixlo {

std::unique_ptr<TQEffect> createEffect(int engineId, TQSystemInfo* context) {
    switch (engineId) {
    case TQMultiModeFilterWhirlon::kEngineId:
        return std::make_unique<TQMultiModeFilterWhirlon>(engineId, context);
    case TQDialtroPhaser::kEngineId:
        return std::make_unique<TQDialtroPhaser>(engineId, context);
    case TQReverb3::kEngineId:
        return std::make_unique<TQReverb3>(engineId, context);
    case TQSliceArranger::kEngineId:
        return std::make_unique<TQSliceArranger>(engineId, context);
    case TQTonalizerEffect::kEngineId:
        return std::make_unique<TQTonalizerEffect>(engineId, context);
    case TQPitchLooperWhirlon::kEngineId:
        return std::make_unique<TQPitchLooperWhirlon>(engineId, context);
    case TQPitchDelayT::kEngineId:
        return std::make_unique<TQPitchDelayT>(engineId, context);
    case TQTriggerLooper::kEngineId:
        return std::make_unique<TQTriggerLooper>(engineId, context);
    case TQRinger::kEngineId:
        return std::make_unique<TQRinger>(engineId, context);
    case TQTapeStopper::kEngineId:
        return std::make_unique<TQTapeStopper>(engineId, context);
    case TQStutter::kEngineId:
        return std::make_unique<TQStutter>(engineId, context);
    case TQPanLooper::kEngineId:
        return std::make_unique<TQPanLooper>(engineId, context);
    case TQReverseDelayV::kEngineId:
        return std::make_unique<TQReverseDelayV>(engineId, context);
    case TQFilterBank::kEngineId:
        return std::make_unique<TQFilterBank>(engineId, context);
    case TQTransientLooper::kEngineId:
        return std::make_unique<TQTransientLooper>(engineId, context);
    case TQBeatStretcherDialtro::kEngineId:
        return std::make_unique<TQBeatStretcherDialtro>(engineId, context);
    case TQFilterPattern::kEngineId:
        return std::make_unique<TQFilterPattern>(engineId, context);
    case TQFlangerWhirlon::kEngineId:
        return std::make_unique<TQFlangerWhirlon>(engineId, context);
    case TQVowelFilterWhirlon::kEngineId:
        return std::make_unique<TQVowelFilterWhirlon>(engineId, context);
    case TQMetalAmpWhirlon::kEngineId:
        return std::make_unique<TQMetalAmpWhirlon>(engineId, context);
    case TQReverbHQ::kEngineId:
        return std::make_unique<TQReverbHQ>(engineId, context);
    case TQPatternDelay::kEngineId:
        return std::make_unique<TQPatternDelay>(engineId, context);
    case TQAmper::kEngineId:
        return std::make_unique<TQAmper>(engineId, context);
    case TQSonvira::kEngineId:
        return std::make_unique<TQSonvira>(engineId, context);
    default:
        return nullptr;
    }
}

int knobTargetCount(int engineId) {
    if (engineId == 0) return 3;
    if (engineId >= 1 && engineId <= 28) return 4;
    return 0;
}

int engineIdForType(int type) {
    static constexpr int kIds[24] = {24, 25, 27, 26, 4, 23, 22, 1, 12, 20, 14, 11,
                                     2,  3,  13, 21, 8, 17, 5,  9, 7,  16, 19, 18};
    return type >= 0 && type < 24 ? kIds[type] : -1;
}

}  // namespace mixlo
