// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/AlertPresenter.h"

#include <algorithm>

#include "platform/runtime/Log.h"

namespace mixlo {

AlertPresenter& AlertPresenter::shared() {
    static AlertPresenter presenter;
    return presenter;
}

void AlertPresenter::present(const Ref<Alert>& alert) {
    if (!alert || isPresenting(*alert)) return;
    pending_.push_back(alert);
    log("Alert: %@ — %@", alert->title(), alert->message());
}

void AlertPresenter::remove(const Alert& alert) {
    std::erase_if(pending_, [&](const Ref<Alert>& a) { return a.get() == &alert; });
}

bool AlertPresenter::isPresenting(const Alert& alert) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Ref<Alert>& a) { return a.get() == &alert; });
}

}  // namespace mixlo
