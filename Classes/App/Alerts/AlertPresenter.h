// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/App/Alerts/Alert.h"

namespace mixlo {

// The one place alerts are shown. It keeps every presented alert until a
// button is chosen or it is dismissed, newest last, and logs each one as it
// is presented. Main thread.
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
    void removeAll() { pending_.clear(); }

private:
    std::vector<Ref<Alert>> pending_;
};

}  // namespace mixlo
