// SPDX-License-Identifier: GPL-3.0-or-later
// The group screen's sort sheet and the sort kept for its family of screens.
#include "Classes/LibraryScreens/PVTMediaGroupViewController.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationAbilities.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentationSortOption.h"
#include "platform/runtime/StringTable.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/containers/AlertAction.h"

namespace mixlo {

namespace {
std::string optionKey(const std::string& prefix) { return prefix + "MediaGroupSortOption"; }
std::string ascendingKey(const std::string& prefix) { return prefix + "MediaGroupSortAscending"; }
}  // namespace

void PVTMediaGroupViewController::sort() {
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    if (!sortable || !isViewLoaded()) return;
    sortActionSheet_ = make<AlertController>(localizedString("Sort songs by:"), "", AlertControllerStyle::ActionSheet);
    WeakRef<PVTMediaGroupViewController> weak(this);
    auto choose = [weak](std::optional<std::size_t> index) {
        return [weak, index](AlertAction&) {
            if (Ref<PVTMediaGroupViewController> self = weak.lock()) self->applySortChoice(index);
        };
    };
    const Ref<QUCMediaGroupPresentationSortOption> current = sortable->sortOption();
    if (current)
        sortActionSheet_->addAction(
            make<AlertAction>(localizedString("Reset"), AlertActionStyle::Destructive, choose(std::nullopt)));
    const std::vector<Ref<QUCMediaGroupPresentationSortOption>> options = sortable->availableSortOptions();
    for (std::size_t i = 0; i < options.size(); ++i) {
        std::string title = options[i]->name();
        if (current && options[i]->isEqual(*current)) title += current->ascending() ? " ↑" : " ↓";
        // Each button carries its option's place: a name that begins another's cannot capture its button.
        sortActionSheet_->addAction(make<AlertAction>(std::move(title), AlertActionStyle::Default, choose(i)));
    }
    presentSheet(*sortActionSheet_, header_->sortButton());
}

void PVTMediaGroupViewController::applySortChoice(std::optional<std::size_t> index) {
    sortActionSheet_ = nullptr;
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    if (!sortable) return;
    const std::vector<Ref<QUCMediaGroupPresentationSortOption>> options = sortable->availableSortOptions();
    const Ref<QUCMediaGroupPresentationSortOption> current = sortable->sortOption();
    if (!index || *index >= options.size()) {
        sortable->setSortOption(nullptr);
    } else if (const Ref<QUCMediaGroupPresentationSortOption>& found = options[*index];
               current && found->isEqual(*current)) {
        // The presentation's own option: it re-sorts when the direction changes.
        found->setAscending(!current->ascending());
    } else {
        found->setAscending(true);
        sortable->setSortOption(found);
    }
    saveSortingOption();
    updateTableHeaderView();
}

void PVTMediaGroupViewController::saveSortingOption() const {
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    if (sortingPersistenceKey_.empty() || !sortable) return;
    UserDefaults& defaults = UserDefaults::standard();
    if (const Ref<QUCMediaGroupPresentationSortOption> option = sortable->sortOption()) {
        defaults.setObject(Value(option->mediaObjectAttributeName()), optionKey(sortingPersistenceKey_));
        defaults.setObject(Value(option->ascending()), ascendingKey(sortingPersistenceKey_));
    } else {
        defaults.removeObject(optionKey(sortingPersistenceKey_));
        defaults.setObject(Value(false), ascendingKey(sortingPersistenceKey_));
    }
}

void PVTMediaGroupViewController::updateSortingOption() {
    auto* sortable = dynamic_cast<QUCSortableMediaGroupPresentation*>(presentation_.get());
    if (sortingPersistenceKey_.empty() || !sortable) return;
    const UserDefaults& defaults = UserDefaults::standard();
    const Value storedName = defaults.objectForKey(optionKey(sortingPersistenceKey_));
    const std::string name = storedName.kind() == Value::Kind::String ? storedName.stringValue() : std::string();
    const bool ascending = defaults.boolForKey(ascendingKey(sortingPersistenceKey_));
    const Ref<QUCMediaGroupPresentationSortOption> current = sortable->sortOption();
    if (current && current->mediaObjectAttributeName() == name && current->ascending() == ascending) return;
    Ref<QUCMediaGroupPresentationSortOption> chosen;
    if (!name.empty())
        for (const Ref<QUCMediaGroupPresentationSortOption>& option : sortable->availableSortOptions())
            if (option->mediaObjectAttributeName() == name) {
                chosen = option;
                break;
            }
    // Nothing stored (or an attribute no option sorts by) is the natural order.
    if (!chosen && !current) return;
    if (chosen) chosen->setAscending(ascending);
    sortable->setSortOption(chosen);
}

}  // namespace mixlo
