// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Tracks/Automix/QOAutomixControllerDelegate.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

class QOAutomixController;

// The application's side of automix: the default list (every song of the
// music library that is stored here) and the alerts with which automix
// refuses to start. Made at start-up; makes itself the delegate of the
// shared automix controller. Main thread.
class MXTAutomixControllerDelegate : public Object, public QOAutomixControllerDelegate {
    MIXLO_OBJECT(MXTAutomixControllerDelegate)
public:
    // Serves the given controller (the shared one unless given).
    explicit MXTAutomixControllerDelegate(Ref<QOAutomixController> controller = nullptr);
    ~MXTAutomixControllerDelegate() override;

    bool automixHasDefaultTracks() override;
    void automixSetDefaultTracks() override;
    void automixHasNoTracks() override;
    void automixMatchNotAvailable() override;
    void automixMatchCanNotStart() override;
    void automixMatchError(const Ref<Error>& error) override;
    void automixMatchNoResults() override;

private:
    Ref<QOAutomixController> controller_;
};

}  // namespace mixlo
