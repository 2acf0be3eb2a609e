// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/ControllerScreens/QOTMidiMappingActionViewController.h"

#include <algorithm>

#include "Classes/ControllerScreens/QOTMidiMappingViewController.h"
#include "platform/runtime/StringTable.h"
#include "platform/ui/Color.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/NavigationItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTMidiMappingActionViewController, TableViewController) { builder.mainThreadOnly(); }

namespace {
constexpr const char* kCellIdentifier = "Cell";
}  // namespace

QOTMidiMappingActionViewController::QOTMidiMappingActionViewController(Ref<QOMidiDevice> device,
                                                                       Ref<QOMidiControlMapping> mapping,
                                                                       std::int32_t mode)
    : TableViewController(TableViewStyle::Grouped), edited_(std::move(device), std::move(mapping)), mode_(mode) {}

QOTMidiMappingActionViewController::~QOTMidiMappingActionViewController() = default;

const std::vector<QOMidiMappingMenuSection>& QOTMidiMappingActionViewController::sections() {
    if (!sectionsMade_) {
        const auto keys =
            QOMidiControlMappingViewAdditions::availableKeysForIdentifier(mapping(), mode_ == 0 ? "target" : "action");
        sections_ = QOMidiControlMappingViewAdditions::buildSections(keys.value_or(std::vector<std::string>{}));
        sectionsMade_ = true;
    }
    return sections_;
}

void QOTMidiMappingActionViewController::viewDidLoad() {
    TableViewController::viewDidLoad();
    navigationItem().setTitle(localizedString(mode_ == 0 ? "Target" : "Action"));
}

void QOTMidiMappingActionViewController::viewWillAppear(bool animated) {
    edited_.refresh();
    TableViewController::viewWillAppear(animated);
}

void QOTMidiMappingActionViewController::viewWillDisappear(bool animated) {
    if (mode_ == 1) edited_.save();
    TableViewController::viewWillDisappear(animated);
}

void QOTMidiMappingActionViewController::viewDidUnload() {
    sections_.clear();
    sectionsMade_ = false;
    TableViewController::viewDidUnload();
}

const std::string* QOTMidiMappingActionViewController::keyAt(IndexPath path) {
    const auto& list = sections();
    if (path.section < 0 || path.section >= static_cast<int>(list.size())) return nullptr;
    const auto& keys = list[static_cast<std::size_t>(path.section)].keys;
    if (path.row < 0 || path.row >= static_cast<int>(keys.size())) return nullptr;
    return &keys[static_cast<std::size_t>(path.row)];
}

int QOTMidiMappingActionViewController::numberOfSections(TableView&) { return static_cast<int>(sections().size()); }

int QOTMidiMappingActionViewController::numberOfRows(TableView&, int section) {
    const auto& list = sections();
    if (section < 0 || section >= static_cast<int>(list.size())) return 0;
    return static_cast<int>(list[static_cast<std::size_t>(section)].keys.size());
}

std::string QOTMidiMappingActionViewController::titleForHeader(TableView&, int section) {
    const auto& list = sections();
    if (section < 0 || section >= static_cast<int>(list.size())) return {};
    return list[static_cast<std::size_t>(section)].title;
}

Ref<TableViewCell> QOTMidiMappingActionViewController::cellForRow(TableView& table, IndexPath path) {
    Ref<TableViewCell> cell = table.dequeueReusableCell(kCellIdentifier);
    if (!cell) {
        cell = make<TableViewCell>(TableViewCellStyle::Default, kCellIdentifier);
        cell->setBackgroundColor(Color::white(1));
        if (mode_ == 0) cell->setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
    }
    const std::string* key = keyAt(path);
    cell->textLabel().setText(key ? QOMidiControlMappingViewAdditions::titleForMidiModelKeyPath(*key) : "");
    if (mode_ != 0)
        cell->setAccessoryType(key && *key == mapping().actionKey() ? TableViewCellAccessory::Checkmark
                                                                    : TableViewCellAccessory::None);
    return cell;
}

void QOTMidiMappingActionViewController::didSelectRow(TableView& table, IndexPath path) {
    const std::string* key = keyAt(path);
    if (!key) return;
    NavigationController* navigation = navigationController();
    if (mode_ == 0) {
        mapping().setTargetKey(*key);
        if (navigation)
            navigation->pushViewController(
                make<QOTMidiMappingActionViewController>(edited_.deviceRef(), edited_.mappingRef(), 1), true);
        return;
    }
    mapping().setActionKey(*key);
    table.reloadData();
    if (!navigation) return;
    // Back to the first editor on the stack: the lists above it leave, the
    // last of them with the slide.
    const auto& stack = navigation->viewControllers();
    const auto editor = std::find_if(stack.begin(), stack.end(), [](const Ref<ViewController>& c) {
        return dynamic_cast<QOTMidiMappingViewController*>(c.get()) != nullptr;
    });
    if (editor == stack.end()) return;
    Ref<NavigationController> keep(navigation);
    const ViewController* target = editor->get();
    while (navigation->topViewController() != target && navigation->viewControllers().size() > 1) {
        const bool last = navigation->viewControllers()[navigation->viewControllers().size() - 2].get() == target;
        navigation->popViewControllerAnimated(last);
    }
}

}  // namespace mixlo
