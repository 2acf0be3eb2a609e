// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/DenonPacketSender.h"

#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(DenonPacketSender, QOMidiPacketSender) {}

void DenonPacketSender::onValue(std::int32_t& on, std::int32_t& off, std::int32_t& dimmed, std::int32_t data,
                                std::int32_t& /*channel*/) {
    on = 0x4A;
    off = 0x4B;
    dimmed = dimmedDataForData(data);
}

std::int32_t DenonPacketSender::dimmedDataForData(std::int32_t /*data*/) const { return 0; }

void DenonPacketSender::sendValue(std::int32_t value, std::int32_t channel, std::int32_t messageType,
                                  std::int32_t data) {
    if (messageType != 3) {
        QOMidiPacketSender::sendValue(value, channel, messageType, data);
        return;
    }
    std::int32_t on = 0, off = 0, dimmed = 0;
    onValue(on, off, dimmed, data, channel);
    if (value != 0) {
        QOMidiPacketSender::sendValue(data, channel, 3, on);
        return;
    }
    QOMidiPacketSender::sendValue(data, channel, 3, off);
    if (dimmed != 0) QOMidiPacketSender::sendValue(dimmed, channel, 3, on);
}

std::int32_t DenonPacketSender::dimmedTwinOf(std::int32_t data) {
    switch (data) {
    case 0x11:
        return 0x12;
    case 0x13:
        return 0x14;
    case 0x15:
        return 0x16;
    case 0x17:
        return 0x18;
    case 0x19:
        return 0x1A;
    case 0x1B:
        return 0x1C;
    case 0x1D:
        return 0x1F;
    case 0x20:
        return 0x21;
    case 0x24:
        return 0x3E;
    case 0x2B:
        return 0x53;
    case 0x40:
        return 0x2A;
    default:
        return 0;
    }
}

}  // namespace mixlo
