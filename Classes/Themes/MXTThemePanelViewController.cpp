// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Themes/MXTThemePanelViewController.h"

#include "Classes/Themes/MXTThemeManager.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXTThemePanelViewController, TableViewController) { builder.mainThreadOnly(); }

MXTThemePanelViewController::MXTThemePanelViewController() {
    navigationItem().setTitle(localizedStringIfPresent("Skin").value_or(""));
}

int MXTThemePanelViewController::numberOfRows(TableView&, int) {
    return static_cast<int>(MXTThemeManager::sharedManager().enabledThemes().size());
}

Ref<TableViewCell> MXTThemePanelViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
    }
    MXTThemeManager& manager = MXTThemeManager::sharedManager();
    const auto themes = manager.enabledThemes();
    if (path.row < 0 || path.row >= static_cast<int>(themes.size())) return cell;
    MXTTheme& theme = *themes[static_cast<std::size_t>(path.row)];
    if (Ref<AttributedString> name = theme.attributedName())
        cell->textLabel().setAttributedText(name);
    else
        cell->textLabel().setText(theme.name().value_or(""));
    cell->imageView().setImage(Image::named(theme.iconName()));
    cell->setAccessoryType(&theme == manager.theme() ? TableViewCellAccessory::Checkmark
                                                     : TableViewCellAccessory::None);
    return cell;
}

void MXTThemePanelViewController::didSelectRow(TableView& table, IndexPath path) {
    if (auto selected = table.indexPathForSelectedRow()) table.deselectRow(*selected, true);
    MXTThemeManager& manager = MXTThemeManager::sharedManager();
    const auto themes = manager.enabledThemes();
    if (path.row < 0 || path.row >= static_cast<int>(themes.size())) return;
    // Only a current theme that has a row loses its checkmark: with none, or
    // one not offered, no row is touched.
    for (std::size_t i = 0; i < themes.size(); ++i) {
        if (themes[i].get() != manager.theme()) continue;
        if (TableViewCell* current = table.cellForRow({0, static_cast<int>(i)}))
            current->setAccessoryType(TableViewCellAccessory::None);
    }
    if (TableViewCell* tapped = table.cellForRow(path)) tapped->setAccessoryType(TableViewCellAccessory::Checkmark);
    Ref<MXTTheme> chosen = themes[static_cast<std::size_t>(path.row)];
    RunLoop::main().performAfterDelay(0, [chosen] { MXTThemeManager::sharedManager().setTheme(chosen); });
}

}  // namespace mixlo
