// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisClasses.h"
#include "Classes/App/Alerts/AlertsClasses.h"
#include "Classes/DataLibraries/DataLibrariesClasses.h"
#include "Classes/Model/ModelClasses.h"
#include "Classes/Tracks/Loading/LoadingClasses.h"
#include "Classes/Tracks/TracksClasses.h"
#include "Classes/Tracks/UserData/UserDataClasses.h"
#include "tests/support/PrivateProfile.h"

namespace {
const auto* const environment = mixlo::test::addPrivateProfile(
    {mixlo::registerModelClasses, mixlo::registerAnalysisClasses, mixlo::registerDataLibrariesClasses,
     mixlo::registerTracksClasses, mixlo::registerLoadingClasses, mixlo::registerAlertsClasses,
     mixlo::registerUserDataClasses});
}
