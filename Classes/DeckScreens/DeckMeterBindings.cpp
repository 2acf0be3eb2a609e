// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/DeckScreens/DeckMeterBindings.h"

#include <string>

#include "Classes/Model/Bindings/QOTModelBinder.h"
#include "Classes/Widgets/MXTGLMetering.h"

namespace mixlo {

namespace {
// The meter's key and the deck's, after "turntableN.".
constexpr const char* kMeterKeys[][2] = {
    {"leftValue", "leftMeter"},
    {"rightValue", "rightMeter"},
    {"leftClipping", "leftClipping"},
    {"rightClipping", "rightClipping"},
};
}  // namespace

void bindDeckMeter(QOTModelBinder& binder, MXTGLMetering& meter, int turntableNumber) {
    const std::string prefix = "turntable" + std::to_string(turntableNumber) + ".";
    for (const auto& keys : kMeterKeys) binder.bindKey(meter, keys[0], prefix + keys[1]);
}

void unbindDeckMeter(QOTModelBinder& binder, MXTGLMetering& meter) {
    for (const auto& keys : kMeterKeys) binder.unbindFromModelWithKey(meter, keys[0]);
}

}  // namespace mixlo
