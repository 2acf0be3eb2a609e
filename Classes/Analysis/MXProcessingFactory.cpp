// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXProcessingFactory.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXProcessingFactory, Object) {}

MXProcessingFactory::MXProcessingFactory(MXModel& model)
    : autoStartEndPoint_(make<MXAutoStartEndPointController>(model)) {
    for (const Value& deck : model.turntables())
        controllers_.push_back(make<MXProcessingTurntableController>(deck.objectAs<Turntable>()));
}

MXProcessingFactory::~MXProcessingFactory() { shutdown(); }

void MXProcessingFactory::shutdown() {
    for (const auto& controller : controllers_) controller->shutdown();
}

}  // namespace mixlo
