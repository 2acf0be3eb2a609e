// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Analysis/MXAutoStartEndPointController.h"
#include "Classes/Analysis/MXProcessingTurntableController.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

// Made once at launch by the object factory: one analysis controller per
// deck of the model, and the automatic start and end points, which nothing
// else would create. They live until the factory shuts them down.
class MXProcessingFactory : public Object {
    MIXLO_OBJECT(MXProcessingFactory)
public:
    MXProcessingFactory() : MXProcessingFactory(currentModel()) {}
    explicit MXProcessingFactory(MXModel& model);
    ~MXProcessingFactory() override;

    const std::vector<Ref<MXProcessingTurntableController>>& controllers() const { return controllers_; }
    const Ref<MXAutoStartEndPointController>& autoStartEndPointController() const { return autoStartEndPoint_; }
    // Cancels every analysis and joins the decks' threads; for the end of
    // the process, before the model goes.
    void shutdown();
    // Shuts down the factory the application made, if any; after the main
    // loop stopped (an analysis waiting for it is let go).
    static void shutDownForExit();

private:
    std::vector<Ref<MXProcessingTurntableController>> controllers_;
    Ref<MXAutoStartEndPointController> autoStartEndPoint_;
};

}  // namespace mixlo
