// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/settings/SettingsPageController.h"

namespace mixlo {

// One settings page of the application: its rows' choices open in a
// QOSpecifierValuesViewController and its child pages are pages like it,
// with the same delegate, which hears the page about to show and answers
// its footers first. Main thread only.
class QOTAppSettingsViewController : public SettingsPageController {
    MIXLO_OBJECT(QOTAppSettingsViewController)
public:
    QOTAppSettingsViewController() = default;
    QOTAppSettingsViewController(const std::string& folder, const std::string& file, std::string title,
                                 SettingsPageDelegate* delegate);

protected:
    Ref<ViewController> childPageFor(const SettingsSpecifier& specifier) override;
    Ref<ViewController> valuesControllerFor(const Ref<SettingsSpecifier>& specifier) override;
};

}  // namespace mixlo
