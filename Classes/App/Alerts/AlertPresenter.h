// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "platform/runtime/Observation.h"
#include "platform/ui/Window.h"
#include "platform/ui/containers/AlertController.h"

namespace mixlo {

// The one place alerts are shown. It keeps every presented alert until a
// button is chosen or it is dismissed, newest last, and logs each one as it
// is presented. Given a window (the program's, when it has a display), it
// also shows each pending alert over it as the kit's alert, the newest on
// top: the cancel button is the cancel action. Main thread.
class AlertPresenter {
public:
    static AlertPresenter& shared();

    void present(const Ref<Alert>& alert);
    void remove(const Alert& alert);
    bool isPresenting(const Alert& alert) const;
    const std::vector<Ref<Alert>>& pendingAlerts() const { return pending_; }
    // The newest pending alert, nil when none.
    Ref<Alert> topAlert() const { return pending_.empty() ? nullptr : pending_.back(); }
    // Takes every alert away without telling any delegate (tests, shutdown).
    void removeAll();

    // The window alerts are drawn over; none keeps the logging form only.
    void setWindow(Window* window);
    // The alert controller showing `alert`, nil when none is.
    AlertController* controllerFor(const Alert& alert) const;

private:
    struct Shown {
        Alert* alert;
        Ref<AlertController> controller;
        Ref<Observation> progress;  // the bar follows the alert's progress
    };
    void show(const Ref<Alert>& alert, Window& window);
    void takeAway(const Alert& alert);

    std::vector<Ref<Alert>> pending_;
    WeakRef<Window> window_;
    std::vector<Shown> shown_;
};

}  // namespace mixlo
