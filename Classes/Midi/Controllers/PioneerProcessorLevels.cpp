// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/PioneerProcessorLevels.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "Classes/Midi/Processing/QOMidiPacketProcessor.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

namespace {
bool endsWith(const std::string& s, std::string_view end) {
    return s.size() >= end.size() && s.compare(s.size() - end.size(), end.size(), end) == 0;
}
}  // namespace

void PioneerProcessorLevels::setup() {
    WeakRef<QOMidiPacketProcessor> weak(&processor_);
    volumeTimer_ = Timer::scheduledTimer(kOutputVolumeDelay, false, [this, weak](Timer&) {
        if (weak.lock()) updateOutputVolume();
    });
}

void PioneerProcessorLevels::teardown() {
    if (volumeTimer_) volumeTimer_->invalidate();
    volumeTimer_ = nullptr;
}

void PioneerProcessorLevels::updateOutputVolume() {
    volumeTimer_ = nullptr;
    for (const char* keyPath : {"mixer.masterLevel", "mixer.monitorLevel"})
        processor_.midiModel().setValueForKeyPath(Value(127), keyPath);
}

void PioneerProcessorLevels::echoCueLED(const Value& value, const QOMidiControlMapping& mapping) {
    const std::string& keyPath = mapping.keyPath();
    if (!endsWith(keyPath, ".cuePositionOrJumpConsideringPlayState1")) return;
    if (QOMidiPacketSender* sender = processor_.packetSender())
        sender->sendValue(static_cast<std::int32_t>(value.doubleValue()) & 127,
                          keyPath.rfind("turntable1", 0) == 0 ? 0 : 1, 1, 0x6F);
}

}  // namespace mixlo
