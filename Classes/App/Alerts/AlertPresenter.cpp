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
    if (Ref<Window> window = window_.lock()) show(alert, *window);
}

void AlertPresenter::show(const Ref<Alert>& alert, Window& window) {
    auto controller = make<AlertController>(alert->title(), alert->message(), AlertControllerStyle::Alert);
    for (int i = 0; i < alert->numberOfButtons(); ++i) {
        const AlertActionStyle style = i == alert->cancelButtonIndex() ? AlertActionStyle::Cancel
                                                                       : AlertActionStyle::Default;
        // The controller keeps the alert; the alert never holds the controller, so no cycle.
        controller->addAction(make<AlertAction>(alert->buttonTitleAtIndex(i), style,
                                                [alert, i](AlertAction&) { alert->clickButtonAtIndex(i); }));
    }
    Ref<Observation> progress;
    if (alert->showsProgress()) {
        controller->addProgressView();
        WeakRef<AlertController> weak(controller.get());
        progress = alert->observe("progress", ObservingInitial | ObservingNew, [weak](const Change& change) {
            if (Ref<AlertController> c = weak.lock()) c->progressView()->setProgress(change.newValue.doubleValue());
        });
    }
    View* view = controller->view();
    view->setFrame(window.bounds());
    controller->beginAppearanceTransition(true, false);
    window.addSubview(Ref<View>(view));
    view->layoutIfNeeded();  // placed at once, as it will be drawn
    controller->endAppearanceTransition();
    shown_.push_back({alert.get(), controller, std::move(progress)});
}

void AlertPresenter::remove(const Alert& alert) {
    std::erase_if(pending_, [&](const Ref<Alert>& a) { return a.get() == &alert; });
    takeAway(alert);
}

void AlertPresenter::removeAll() {
    while (!pending_.empty()) remove(*pending_.back());
}

void AlertPresenter::setWindow(Window* window) {
    while (!shown_.empty()) takeAway(*shown_.back().alert);
    window_ = window;
    if (!window) return;
    for (const Ref<Alert>& alert : pending_) show(alert, *window);
}

AlertController* AlertPresenter::controllerFor(const Alert& alert) const {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.alert == &alert; });
    return it == shown_.end() ? nullptr : it->controller.get();
}

void AlertPresenter::takeAway(const Alert& alert) {
    auto it = std::find_if(shown_.begin(), shown_.end(), [&](const Shown& s) { return s.alert == &alert; });
    if (it == shown_.end()) return;
    Ref<AlertController> controller = it->controller;
    shown_.erase(it);
    controller->beginAppearanceTransition(false, false);
    controller->view()->removeFromSuperview();
    controller->endAppearanceTransition();
    // A button of this alert may be the one whose action got here: the
    // controller lives until the run loop's next pass.
    RunLoop::main().dispatchAsync([controller] {});
}

bool AlertPresenter::isPresenting(const Alert& alert) const {
    return std::any_of(pending_.begin(), pending_.end(), [&](const Ref<Alert>& a) { return a.get() == &alert; });
}

}  // namespace mixlo
