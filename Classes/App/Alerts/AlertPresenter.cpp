// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/AlertPresenter.h"

#include <algorithm>

#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

AlertPresenter& AlertPresenter::shared() { return SharedInstance<AlertPresenter>::get(); }

void AlertPresenter::present(const Ref<Alert>& alert) {
    if (!alert || isPresenting(*alert)) return;
    pending_.push_back(alert);
    log("Alert: %@ — %@", alert->title(), alert->message());
    if (Ref<Window> window = window_.lock()) {
        auto panel = make<AlertPanel>(alert, window->bounds());
        window->addSubview(panel);
        panels_.push_back(panel);
    }
}

void AlertPresenter::remove(const Alert& alert) {
    std::erase_if(pending_, [&](const Ref<Alert>& a) { return a.get() == &alert; });
    takeAwayPanel(alert);
}

void AlertPresenter::removeAll() {
    while (!pending_.empty()) remove(*pending_.back());
}

void AlertPresenter::setWindow(Window* window) {
    for (const Ref<AlertPanel>& panel : panels_) panel->removeFromSuperview();
    panels_.clear();
    window_ = window;
    if (!window) return;
    for (const Ref<Alert>& alert : pending_) {
        auto panel = make<AlertPanel>(alert, window->bounds());
        window->addSubview(panel);
        panels_.push_back(panel);
    }
}

AlertPanel* AlertPresenter::panelFor(const Alert& alert) const {
    auto it =
        std::find_if(panels_.begin(), panels_.end(), [&](const Ref<AlertPanel>& p) { return &p->alert() == &alert; });
    return it == panels_.end() ? nullptr : it->get();
}

void AlertPresenter::takeAwayPanel(const Alert& alert) {
    auto it =
        std::find_if(panels_.begin(), panels_.end(), [&](const Ref<AlertPanel>& p) { return &p->alert() == &alert; });
    if (it == panels_.end()) return;
    Ref<AlertPanel> panel = *it;
    panels_.erase(it);
    panel->removeFromSuperview();
    // A button of this panel may be the one whose action got here: the panel
    // lives until the run loop's next pass.
    RunLoop::main().dispatchAsync([panel] {});
}

bool AlertPresenter::isPresenting(const Alert& alert) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Ref<Alert>& a) { return a.get() == &alert; });
}

}  // namespace mixlo
