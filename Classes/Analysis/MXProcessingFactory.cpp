// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXProcessingFactory.h"

#include "Classes/App/Support/QOSingletonController.h"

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
    // Results already handed over are written before the process goes.
    MXProcessingTurntableController::saveQueue().waitUntilAllOperationsAreFinished();
}

void MXProcessingFactory::shutDownForExit() {
    Ref<Object> instance = QOSingletonController::shared().registeredInstance(staticClassInfo().name());
    if (auto* factory = dynamic_cast<MXProcessingFactory*>(instance.get())) factory->shutdown();
}

}  // namespace mixlo
