// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/SettingsScreens/QOTAppSettingsViewController.h"

#include "Classes/SettingsScreens/QOSpecifierValuesViewController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTAppSettingsViewController, SettingsPageController) { builder.mainThreadOnly(); }

QOTAppSettingsViewController::QOTAppSettingsViewController(const std::string& folder, const std::string& file,
                                                           std::string title, SettingsPageDelegate* delegate)
    : SettingsPageController(folder, file, std::move(title)) {
    setDelegate(delegate);
}

Ref<ViewController> QOTAppSettingsViewController::childPageFor(const SettingsSpecifier& specifier) {
    return make<QOTAppSettingsViewController>(reader() ? reader()->folder() : std::string(), specifier.file(),
                                              specifier.title(), delegate());
}

Ref<ViewController> QOTAppSettingsViewController::valuesControllerFor(const Ref<SettingsSpecifier>& specifier) {
    return make<QOSpecifierValuesViewController>(this, specifier);
}

}  // namespace mixlo
