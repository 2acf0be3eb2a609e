// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/App/Alerts/AlertPanel.h"
#include "platform/ui/Window.h"

namespace mixlo {

// The one place alerts are shown. It keeps every presented alert until a
// button is chosen or it is dismissed, newest last, and logs each one as it
// is presented. Given a window (the program's, when it has a display), it
// also draws each pending alert over it, the newest on top. Main thread.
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
    // The panel drawn for `alert`, nil when none is.
    AlertPanel* panelFor(const Alert& alert) const;

private:
    void takeAwayPanel(const Alert& alert);

    std::vector<Ref<Alert>> pending_;
    WeakRef<Window> window_;
    std::vector<Ref<AlertPanel>> panels_;
};

}  // namespace mixlo
