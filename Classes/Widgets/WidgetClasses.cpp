// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/WidgetClasses.h"

#include "Classes/Widgets/MXGainIndicator.h"
#include "Classes/Widgets/MXTAlternateLabelSlider.h"
#include "Classes/Widgets/MXTAudioItemCell.h"
#include "Classes/Widgets/MXTBPMLabel.h"
#include "Classes/Widgets/MXTBounceLoopButton.h"
#include "Classes/Widgets/MXTButton.h"
#include "Classes/Widgets/MXTCenterTrackSlider.h"
#include "Classes/Widgets/MXTCuePlayButton.h"
#include "Classes/Widgets/MXTEffectsPadControl.h"
#include "Classes/Widgets/MXTGLMetering.h"
#include "Classes/Widgets/MXTGLMonoMetering.h"
#include "Classes/Widgets/MXTInstantEffectButton.h"
#include "Classes/Widgets/MXTInvisibleSlider.h"
#include "Classes/Widgets/MXTKeyDisplayView.h"
#include "Classes/Widgets/MXTKillSlider.h"
#include "Classes/Widgets/MXTLibraryButton.h"
#include "Classes/Widgets/MXTMidiBarButton.h"
#include "Classes/Widgets/MXTMixerSlider.h"
#include "Classes/Widgets/MXTPassthroughSlider.h"
#include "Classes/Widgets/MXTRightImageButton.h"
#include "Classes/Widgets/MXTSampleButton.h"
#include "Classes/Widgets/MXTSpeedSlider.h"
#include "Classes/Widgets/MXTStyledStateButton.h"
#include "Classes/Widgets/MXTSwitchSlider.h"
#include "Classes/Widgets/MXTSyncButton.h"
#include "Classes/Widgets/MXTThemeableImageView.h"
#include "Classes/Widgets/MXTThemeableLabel.h"
#include "Classes/Widgets/MXTThemeableSlider.h"
#include "Classes/Widgets/MXTThemeableView.h"
#include "Classes/Widgets/MXWaveFormVerticalView.h"
#include "Classes/Widgets/MXWaveFormView.h"
#include "Classes/Widgets/PVTextView.h"
#include "Classes/Widgets/QOPassthroughView.h"
#include "Classes/Widgets/QOTAlternateLabel.h"
#include "Classes/Widgets/QOTGradientView.h"
#include "Classes/Widgets/QOTMidiTableViewSliderCell.h"
#include "Classes/Widgets/QOTShadowView.h"
#include "Classes/Widgets/QOTStyledLabel.h"
#include "Classes/Widgets/QOTUppercaseLabel.h"
#include "Classes/Widgets/Turntable/MXLoadingAnimationLayer.h"
#include "Classes/Widgets/Turntable/MXScratchingInterface.h"
#include "Classes/Widgets/Turntable/MXTVinyl.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerWidgetClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &MXTGLMetering::staticClassInfo(),
             &MXTGLMonoMetering::staticClassInfo(),
             &MXWaveFormView::staticClassInfo(),
             &MXWaveFormVerticalView::staticClassInfo(),
             &MXTThemeableView::staticClassInfo(),
             &MXTThemeableButton::staticClassInfo(),
             &MXTButton::staticClassInfo(),
             &MXTMidiBarButton::staticClassInfo(),
             &QOTMidiTableViewSliderCell::staticClassInfo(),
             &MXTSampleButton::staticClassInfo(),
             &MXTCuePlayButton::staticClassInfo(),
             &MXTStyledStateButton::staticClassInfo(),
             &MXTThemeableImageView::staticClassInfo(),
             &MXTThemeableLabel::staticClassInfo(),
             &MXTThemeableSlider::staticClassInfo(),
             &QOTUppercaseLabel::staticClassInfo(),
             &MXTSlider::staticClassInfo(),
             &MXTResettingSlider::staticClassInfo(),
             &MXTFineAdjustSlider::staticClassInfo(),
             &MXTSpeedSlider::staticClassInfo(),
             &MXTAlternateLabelSlider::staticClassInfo(),
             &MXTCenterTrackSlider::staticClassInfo(),
             &MXTMixerSlider::staticClassInfo(),
             &MXTInvisibleSlider::staticClassInfo(),
             &MXGainIndicator::staticClassInfo(),
             &QOTStyledLabel::staticClassInfo(),
             &QOTAlternateLabel::staticClassInfo(),
             &MXTBPMLabel::staticClassInfo(),
             &MXTSyncButton::staticClassInfo(),
             &MXTKeyDisplayView::staticClassInfo(),
             &MXTTurntableView::staticClassInfo(),
             &MXScratchingInterface::staticClassInfo(),
             &MXTVinyl::staticClassInfo(),
             &MXLoadingAnimationLayer::staticClassInfo(),
             &MXTKillSlider::staticClassInfo(),
             &MXTSwitchSlider::staticClassInfo(),
             &MXTPassthroughSlider::staticClassInfo(),
             &QOPassthroughView::staticClassInfo(),
             &QOTGradientView::staticClassInfo(),
             &QOTShadowView::staticClassInfo(),
             &PVTextView::staticClassInfo(),
             &QOPassthroughImageView::staticClassInfo(),
             &MXTBounceLoopButton::staticClassInfo(),
             &MXTRightImageButton::staticClassInfo(),
             &MXTLibraryButton::staticClassInfo(),
             &MXTAudioItemCell::staticClassInfo(),
             &MXTEffectsPadControl::staticClassInfo(),
             &MXTInstantEffectButton::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
