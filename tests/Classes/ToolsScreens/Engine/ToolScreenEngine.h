// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/App/AllClasses.h"
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"
#include "Classes/Model/Bindings/QOTMidiModelController.h"
#include "platform/gl/GLDisplay.h"
#include "platform/ui/Screen.h"
#include "tests/platform/ui/UiTestSupport.h"
#include "tests/support/RenderedEngine.h"

namespace mixlo::test {

// The whole engine offline with the application's classes, its action model
// showing the actions' states in bound controls, and screens drawn in
// software at scale 1: what a deck tool's screen test stands on.
class ToolScreenEngine : public RenderedEngine {
protected:
    void SetUp() override {
        GLDisplay::preferSoftwareRendering();
        RenderedEngine::SetUp();
        registerAllClasses();
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(&QOMidiModelMetadata::stateKeyPathForBinding);
        setScreenScale(1);
    }
    void TearDown() override {
        QOTMidiModelController::sharedInstance()->setStateKeyPathSource(nullptr);
        RenderedEngine::TearDown();
    }
};

}  // namespace mixlo::test
