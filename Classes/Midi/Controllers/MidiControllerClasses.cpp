// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/MidiControllerClasses.h"

#include "Classes/Midi/Controllers/DenonMC2000Sender.h"
#include "Classes/Midi/Controllers/DenonMC4000Processor.h"
#include "Classes/Midi/Controllers/DenonMC4000Sender.h"
#include "Classes/Midi/Controllers/DenonMC6000MK2Processor.h"
#include "Classes/Midi/Controllers/DenonMC6000MK2Sender.h"
#include "Classes/Midi/Controllers/DenonMC6000Processor.h"
#include "Classes/Midi/Controllers/DenonMC6000Sender.h"
#include "Classes/Midi/Controllers/DenonPacketSender.h"
#include "Classes/Midi/Controllers/DenonSC2000Sender.h"
#include "Classes/Midi/Controllers/HerculesAirSender.h"
#include "Classes/Midi/Controllers/HerculesMP3e2Processor.h"
#include "Classes/Midi/Controllers/HerculesMk2Processor.h"
#include "Classes/Midi/Controllers/HerculesRmxProcessor.h"
#include "Classes/Midi/Controllers/IonDiscoverDJProcessor.h"
#include "Classes/Midi/Controllers/MAudioXponentProcessor.h"
#include "Classes/Midi/Controllers/MAudioXponentSender.h"
#include "Classes/Midi/Controllers/MidifighterProProcessor.h"
#include "Classes/Midi/Controllers/MidifighterProcessor.h"
#include "Classes/Midi/Controllers/NumarkControlProcessor.h"
#include "Classes/Midi/Controllers/NumarkMixdeckQuadProcessor.h"
#include "Classes/Midi/Controllers/NumarkMixdeckQuadSender.h"
#include "Classes/Midi/Controllers/NumarkMixtrackEdgeProcessor.h"
#include "Classes/Midi/Controllers/NumarkMixtrackEdgeSender.h"
#include "Classes/Midi/Controllers/NumarkMixtrackProcessor.h"
#include "Classes/Midi/Controllers/NumarkMixtrackQuadSender.h"
#include "Classes/Midi/Controllers/NumarkN4Processor.h"
#include "Classes/Midi/Controllers/NumarkN4Sender.h"
#include "Classes/Midi/Controllers/NumarkNS6Processor.h"
#include "Classes/Midi/Controllers/NumarkNS6Sender.h"
#include "Classes/Midi/Controllers/NumarkiAPBootloaderProcessor.h"
#include "Classes/Midi/Controllers/NumarkiAPBootloaderSender.h"
#include "Classes/Midi/Controllers/NumarkiDJFlexProcessor.h"
#include "Classes/Midi/Controllers/NumarkiDJFlexSender.h"
#include "Classes/Midi/Controllers/NumarkiDJLive2Processor.h"
#include "Classes/Midi/Controllers/NumarkiDJLive2Sender.h"
#include "Classes/Midi/Controllers/NumarkiDJProProcessor.h"
#include "Classes/Midi/Controllers/NumarkiDJProSender.h"
#include "Classes/Midi/Controllers/PhilipsM1XDJProcessor.h"
#include "Classes/Midi/Controllers/PioneerDDJSB2Processor.h"
#include "Classes/Midi/Controllers/PioneerDDJSB2Sender.h"
#include "Classes/Midi/Controllers/PioneerDDJSP1Processor.h"
#include "Classes/Midi/Controllers/PioneerDDJSP1Sender.h"
#include "Classes/Midi/Controllers/PioneerDDJSRProcessor.h"
#include "Classes/Midi/Controllers/PioneerDDJSRSender.h"
#include "Classes/Midi/Controllers/PioneerDDJSX2Processor.h"
#include "Classes/Midi/Controllers/PioneerDDJSX2Sender.h"
#include "Classes/Midi/Controllers/PioneerDDJSXProcessor.h"
#include "Classes/Midi/Controllers/PioneerDDJSXSender.h"
#include "Classes/Midi/Controllers/PioneerDDJSZProcessor.h"
#include "Classes/Midi/Controllers/PioneerDDJSZSender.h"
#include "Classes/Midi/Controllers/PioneerErgoProcessor.h"
#include "Classes/Midi/Controllers/PioneerErgoSender.h"
#include "Classes/Midi/Controllers/PioneerWego2Processor.h"
#include "Classes/Midi/Controllers/PioneerWego2Sender.h"
#include "Classes/Midi/Controllers/PioneerWego3Processor.h"
#include "Classes/Midi/Controllers/PioneerWego3Sender.h"
#include "Classes/Midi/Controllers/PioneerWego4Processor.h"
#include "Classes/Midi/Controllers/PioneerWego4Sender.h"
#include "Classes/Midi/Controllers/PioneerWegoProcessor.h"
#include "Classes/Midi/Controllers/PioneerWegoSender.h"
#include "Classes/Midi/Controllers/ReloopBeatmixProcessor.h"
#include "Classes/Midi/Controllers/ReloopBeatpad2Processor.h"
#include "Classes/Midi/Controllers/ReloopBeatpad2Sender.h"
#include "Classes/Midi/Controllers/ReloopBeatpadProcessor.h"
#include "Classes/Midi/Controllers/ReloopBeatpadSender.h"
#include "Classes/Midi/Controllers/ReloopDigitalJockeyProcessor.h"
#include "Classes/Midi/Controllers/ReloopMixageIESender.h"
#include "Classes/Midi/Controllers/ReloopMixon4Processor.h"
#include "Classes/Midi/Controllers/ReloopMixon4Sender.h"
#include "Classes/Midi/Controllers/ReloopMixtourSender.h"
#include "Classes/Midi/Controllers/SNC02Processor.h"
#include "Classes/Midi/Controllers/SNC02Sender.h"
#include "Classes/Midi/Controllers/Spin2Processor.h"
#include "Classes/Midi/Controllers/Spin2Sender.h"
#include "Classes/Midi/Controllers/VCI100Processor.h"
#include "Classes/Midi/Controllers/VCI100Sender.h"
#include "Classes/Midi/Controllers/VCI300Processor.h"
#include "Classes/Midi/Controllers/VCI300Sender.h"
#include "Classes/Midi/Controllers/VCI400Processor.h"
#include "Classes/Midi/Controllers/VCI400Sender.h"
#include "Classes/Midi/Controllers/VestaxVMIDIProcessor.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/ClassRegistry.h"

namespace mixlo {

void registerMidiControllerClasses() {
    ClassRegistry& registry = ClassRegistry::shared();
    for (const ClassInfo* info : {
             &DenonPacketSender::staticClassInfo(),
             &DenonMC2000Sender::staticClassInfo(),
             &DenonMC4000Processor::staticClassInfo(),
             &DenonMC4000Sender::staticClassInfo(),
             &DenonMC6000Processor::staticClassInfo(),
             &DenonMC6000Sender::staticClassInfo(),
             &DenonMC6000MK2Processor::staticClassInfo(),
             &DenonMC6000MK2Sender::staticClassInfo(),
             &DenonSC2000Sender::staticClassInfo(),
             &NumarkControlProcessor::staticClassInfo(),
             &NumarkMixtrackProcessor::staticClassInfo(),
             &NumarkMixtrackEdgeProcessor::staticClassInfo(),
             &NumarkMixtrackEdgeSender::staticClassInfo(),
             &NumarkMixtrackQuadSender::staticClassInfo(),
             &NumarkN4Processor::staticClassInfo(),
             &NumarkN4Sender::staticClassInfo(),
             &NumarkNS6Processor::staticClassInfo(),
             &NumarkNS6Sender::staticClassInfo(),
             &NumarkiDJProProcessor::staticClassInfo(),
             &NumarkiDJProSender::staticClassInfo(),
             &NumarkiDJFlexProcessor::staticClassInfo(),
             &NumarkiDJFlexSender::staticClassInfo(),
             &NumarkiDJLive2Processor::staticClassInfo(),
             &NumarkiDJLive2Sender::staticClassInfo(),
             &NumarkiAPBootloaderProcessor::staticClassInfo(),
             &NumarkiAPBootloaderSender::staticClassInfo(),
             &HerculesAirSender::staticClassInfo(),
             &HerculesMP3e2Processor::staticClassInfo(),
             &HerculesMk2Processor::staticClassInfo(),
             &HerculesRmxProcessor::staticClassInfo(),
             &MAudioXponentProcessor::staticClassInfo(),
             &MAudioXponentSender::staticClassInfo(),
             &IonDiscoverDJProcessor::staticClassInfo(),
             &PhilipsM1XDJProcessor::staticClassInfo(),
             &MidifighterProcessor::staticClassInfo(),
             &MidifighterProProcessor::staticClassInfo(),
             &PioneerErgoProcessor::staticClassInfo(),
             &PioneerErgoSender::staticClassInfo(),
             &PioneerWegoProcessor::staticClassInfo(),
             &PioneerWego2Processor::staticClassInfo(),
             &PioneerWego3Processor::staticClassInfo(),
             &PioneerWego4Processor::staticClassInfo(),
             &PioneerWegoSender::staticClassInfo(),
             &PioneerWego2Sender::staticClassInfo(),
             &PioneerWego3Sender::staticClassInfo(),
             &PioneerWego4Sender::staticClassInfo(),
             &Spin2Processor::staticClassInfo(),
             &Spin2Sender::staticClassInfo(),
             &SNC02Processor::staticClassInfo(),
             &SNC02Sender::staticClassInfo(),
             &VCI100Processor::staticClassInfo(),
             &VCI100Sender::staticClassInfo(),
             &VCI300Processor::staticClassInfo(),
             &VCI300Sender::staticClassInfo(),
             &VCI400Processor::staticClassInfo(),
             &VCI400Sender::staticClassInfo(),
             &VestaxVMIDIProcessor::staticClassInfo(),
             &ReloopBeatmixProcessor::staticClassInfo(),
             &ReloopDigitalJockeyProcessor::staticClassInfo(),
             &ReloopMixageIESender::staticClassInfo(),
             &ReloopMixtourSender::staticClassInfo(),
             &ReloopMixon4Processor::staticClassInfo(),
             &ReloopMixon4Sender::staticClassInfo(),
             &PioneerDDJSB2Processor::staticClassInfo(),
             &PioneerDDJSB2Sender::staticClassInfo(),
             &PioneerDDJSP1Processor::staticClassInfo(),
             &PioneerDDJSP1Sender::staticClassInfo(),
             &PioneerDDJSRProcessor::staticClassInfo(),
             &PioneerDDJSRSender::staticClassInfo(),
             &PioneerDDJSXProcessor::staticClassInfo(),
             &PioneerDDJSXSender::staticClassInfo(),
             &PioneerDDJSX2Processor::staticClassInfo(),
             &PioneerDDJSX2Sender::staticClassInfo(),
             &PioneerDDJSZProcessor::staticClassInfo(),
             &PioneerDDJSZSender::staticClassInfo(),
             &NumarkMixdeckQuadProcessor::staticClassInfo(),
             &NumarkMixdeckQuadSender::staticClassInfo(),
             &ReloopBeatpadProcessor::staticClassInfo(),
             &ReloopBeatpadSender::staticClassInfo(),
             &ReloopBeatpad2Processor::staticClassInfo(),
             &ReloopBeatpad2Sender::staticClassInfo(),
         })
        registry.registerClass(*info);
}

}  // namespace mixlo
