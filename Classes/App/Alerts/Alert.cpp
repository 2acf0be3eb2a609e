// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/App/Alerts/Alert.h"

#include <algorithm>
#include <cmath>

#include "Classes/App/Alerts/AlertPresenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(Alert, Object) {
    builder.property("title", &Alert::title)
        .property("message", &Alert::message)
        .property("tag", &Alert::tag)
        .property("progress", &Alert::progress);
}

Alert::Alert(std::string title, std::string message, AlertDelegate* delegate, std::string cancelButtonTitle,
             std::vector<std::string> otherButtonTitles)
    : title_(std::move(title)), message_(std::move(message)), delegate_(delegate) {
    hasCancel_ = !cancelButtonTitle.empty();
    if (hasCancel_) buttonTitles_.push_back(std::move(cancelButtonTitle));
    for (auto& other : otherButtonTitles) buttonTitles_.push_back(std::move(other));
}

void Alert::setProgress(double progress) {
    setIfChanged(progress_, std::clamp(std::isfinite(progress) ? progress : 0.0, 0.0, 1.0), "progress");
}

const std::string& Alert::buttonTitleAtIndex(int index) const {
    static const std::string none;
    return index >= 0 && index < numberOfButtons() ? buttonTitles_[static_cast<std::size_t>(index)] : none;
}

int Alert::firstOtherButtonIndex() const {
    const int first = hasCancel_ ? 1 : 0;
    return first < numberOfButtons() ? first : -1;
}

void Alert::show() { AlertPresenter::shared().present(Ref<Alert>(this)); }

bool Alert::isVisible() const { return AlertPresenter::shared().isPresenting(*this); }

void Alert::clickButtonAtIndex(int index) { dismissWithClickedButtonIndex(index, true); }

void Alert::dismissWithClickedButtonIndex(int index, bool notifyDelegate) {
    Ref<Alert> keep(this);  // the presenter may hold the last reference
    AlertPresenter::shared().remove(*this);
    if (notifyDelegate && delegate_) delegate_->alertViewClickedButtonAtIndex(*this, index);
}

}  // namespace mixlo
