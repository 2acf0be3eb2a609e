// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings/SettingsPageController.h"

#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/UserDefaults.h"
#include "platform/ui/NavigationController.h"
#include "platform/ui/Slider.h"
#include "platform/ui/Switch.h"
#include "platform/ui/entry/TextField.h"
#include "platform/ui/settings/SettingsValuesController.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(SettingsPageController, TableViewController) { builder.mainThreadOnly(); }

namespace {
using Type = SettingsSpecifier::Type;
constexpr const char* kSpecifierKey = "settingsSpecifier";  // a cell's row, for its control's action

const char* identifierFor(Type type) {
    switch (type) {
    case Type::ToggleSwitch:
        return "SettingsSwitchCell";
    case Type::Slider:
        return "SettingsSliderCell";
    case Type::MultiValue:
        return "SettingsMultiValueCell";
    case Type::TitleValue:
        return "SettingsTitleValueCell";
    case Type::TextField:
        return "SettingsTextFieldCell";
    case Type::ChildPane:
        return "SettingsChildPaneCell";
    default:
        return "SettingsPlainCell";
    }
}

Ref<SettingsSpecifier> specifierOf(const View* cell) {
    return cell ? cell->associatedValue(kSpecifierKey).objectAs<SettingsSpecifier>() : nullptr;
}

// The cell holding a control, found by walking up from it.
const View* cellOf(const View& control) {
    const View* v = &control;
    while (v && !dynamic_cast<const TableViewCell*>(v)) v = v->superview();
    return v;
}

std::string titleForValue(const SettingsSpecifier& specifier, const Value& value) {
    if (specifier.values().empty()) return value.isNilOrNull() ? std::string() : value.description();
    std::optional<std::size_t> index = specifier.indexOfValue(value);
    return index ? specifier.titles()[*index] : std::string();
}
}  // namespace

SettingsPageController::SettingsPageController(const std::string& folder, const std::string& file, std::string title)
    : TableViewController(TableViewStyle::Grouped) {
    loadPage(folder, file, std::move(title));
}

void SettingsPageController::loadPage(const std::string& folder, const std::string& file, std::string title) {
    Ref<Error> error;
    reader_ = SettingsReader::read(folder, file, &error);
    if (!reader_) logLine("Error: " + error->localizedDescription());
    navigationItem().setTitle(std::move(title));
    if (isViewLoaded()) tableView().reloadData();
}

Value SettingsPageController::shownValue(const SettingsSpecifier& specifier) {
    Value stored = UserDefaults::standard().objectForKey(specifier.key());
    return stored.isNil() ? specifier.defaultValue() : stored;
}

void SettingsPageController::write(const Value& value, const SettingsSpecifier& specifier) {
    const std::string key = specifier.key();
    UserDefaults::standard().setObject(value, key);
    NotificationCenter::defaultCenter().post(kSettingsPageSettingChangedNotification, this, Dictionary{{"key", key}});
}

void SettingsPageController::setHiddenKeys(std::set<std::string> keys, bool animated) {
    if (!reader_) return;
    const SettingsReader::Layout before = reader_->visibleLayout();
    reader_->setHiddenKeys(std::move(keys));
    if (!isViewLoaded()) return;
    TableView& table = tableView();
    if (!animated) {
        table.reloadData();
        return;
    }
    const SettingsReader::Layout after = reader_->visibleLayout();
    const auto fade = TableViewRowAnimation::Fade;
    table.beginUpdates();
    std::size_t o = 0, n = 0;
    // Both lists keep the page's order, so one pass pairs the sections that stay.
    while (o < before.size() || n < after.size()) {
        if (n == after.size() || (o < before.size() && before[o].first < after[n].first)) {
            table.deleteSections({int(o++)}, fade);
        } else if (o == before.size() || after[n].first < before[o].first) {
            table.insertSections({int(n++)}, fade);
        } else {
            const auto& oldRows = before[o].second;
            const auto& newRows = after[n].second;
            std::vector<IndexPath> gone, come;
            for (std::size_t r = 0; r < oldRows.size(); ++r)
                if (std::find(newRows.begin(), newRows.end(), oldRows[r]) == newRows.end())
                    gone.push_back({int(o), int(r)});
            for (std::size_t r = 0; r < newRows.size(); ++r)
                if (std::find(oldRows.begin(), oldRows.end(), newRows[r]) == oldRows.end())
                    come.push_back({int(n), int(r)});
            if (!gone.empty()) table.deleteRows(gone, fade);
            if (!come.empty()) table.insertRows(come, fade);
            ++o;
            ++n;
        }
    }
    table.endUpdates();
}

void SettingsPageController::viewDidLoad() {
    TableViewController::viewDidLoad();
    WeakRef<SettingsPageController> weak(this);
    TableView& table = tableView();
    table.registerCell("SettingsSwitchCell", [weak] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, "SettingsSwitchCell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto control = make<Switch>();
        control->addTarget(
            nullptr,
            [weak](Control& sender) {
                Ref<SettingsPageController> page = weak.lock();
                Ref<SettingsSpecifier> s = specifierOf(cellOf(sender));
                if (!page || !s) return;
                bool on = static_cast<Switch&>(sender).isOn();
                page->write(on ? s->trueValue() : s->falseValue(), *s);
            },
            ControlEventValueChanged);
        cell->setAccessoryView(control);
        return cell;
    });
    table.registerCell("SettingsSliderCell", [weak] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, "SettingsSliderCell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        // Held in a box of its own width: a slider alone would take the whole row.
        auto box = make<View>(Rect{{0, 0}, {kSliderWidth, 34}});
        auto control = make<Slider>();
        control->setFrame(box->bounds());
        box->addSubview(control);
        control->setContinuous(false);
        control->addTarget(
            nullptr,
            [weak](Control& sender) {
                Ref<SettingsPageController> page = weak.lock();
                Ref<SettingsSpecifier> s = specifierOf(cellOf(sender));
                if (page && s) page->write(Value(static_cast<Slider&>(sender).value()), *s);
            },
            ControlEventValueChanged);
        cell->setAccessoryView(box);
        return cell;
    });
    table.registerCell("SettingsTextFieldCell", [weak] {
        auto cell = make<TableViewCell>(TableViewCellStyle::Default, "SettingsTextFieldCell");
        cell->setSelectionStyle(TableViewCellSelectionStyle::None);
        auto field = make<TextField>();
        field->setFrame({{0, 0}, {kTextFieldWidth, 31}});
        field->addTarget(
            nullptr,
            [weak](Control& sender) {
                Ref<SettingsPageController> page = weak.lock();
                Ref<SettingsSpecifier> s = specifierOf(cellOf(sender));
                if (page && s) page->write(Value(static_cast<TextField&>(sender).text()), *s);
            },
            ControlEventEditingDidEnd);  // Return sends it too, after ended on exit
        cell->setAccessoryView(field);
        return cell;
    });
    for (const char* identifier : {"SettingsMultiValueCell", "SettingsTitleValueCell"})
        table.registerCell(identifier,
                           [identifier] { return make<TableViewCell>(TableViewCellStyle::Value1, identifier); });
    for (const char* identifier : {"SettingsChildPaneCell", "SettingsPlainCell"})
        table.registerCell(identifier,
                           [identifier] { return make<TableViewCell>(TableViewCellStyle::Default, identifier); });
}

bool SettingsPageController::appendEntry(const Dictionary& item) {
    std::string reason;
    if (!reader_ || !reader_->appendEntry(item, &reason)) {
        if (reader_) logLine("Warning: the settings page " + reader_->file() + " leaves out an item: " + reason);
        return false;
    }
    if (isViewLoaded()) {
        // Keys are followed only while the page shows.
        if (view()->window()) startObserving();
        tableView().reloadData();
    }
    return true;
}

void SettingsPageController::viewWillAppear(bool animated) {
    if (delegate_) delegate_->settingsPageWillShow(*this);
    startObserving();
    tableView().reloadData();
    TableViewController::viewWillAppear(animated);
}

void SettingsPageController::viewWillDisappear(bool animated) {
    for (auto& [key, observation] : observations_) observation->invalidate();
    observations_.clear();
    TableViewController::viewWillDisappear(animated);
}

void SettingsPageController::startObserving() {
    if (!reader_) return;
    WeakRef<SettingsPageController> weak(this);
    for (const SettingsReader::Section& section : reader_->allSections())
        for (const Ref<SettingsSpecifier>& row : section.rows) {
            const std::string& key = row->key();
            if (key.empty() || observations_.contains(key) || row->type() == Type::CustomView) continue;
            observations_[key] = UserDefaults::standard().observe(key, ObservingNone, [weak, key](const Change&) {
                if (Ref<SettingsPageController> page = weak.lock()) page->keyChanged(key);
            });
        }
}

void SettingsPageController::keyChanged(const std::string& key) {
    if (!reader_ || !isViewLoaded()) return;
    // Rows out of sight are filled afresh when they come into it.
    TableView& table = tableView();
    for (IndexPath path : table.visibleIndexPaths()) {
        Ref<SettingsSpecifier> s = specifierAt(path);
        if (s && s->key() == key && s->type() != Type::CustomView)
            if (TableViewCell* cell = table.cellForRow(path)) configure(*cell, *s);
    }
}

int SettingsPageController::numberOfSections(TableView&) { return reader_ ? int(reader_->numberOfSections()) : 0; }

int SettingsPageController::numberOfRows(TableView&, int section) {
    return reader_ ? int(reader_->numberOfRowsInSection(std::size_t(section))) : 0;
}

std::string SettingsPageController::titleForHeader(TableView&, int section) {
    return reader_ ? reader_->titleForSection(std::size_t(section)) : std::string();
}

std::string SettingsPageController::titleForFooter(TableView& table, int section) {
    if (delegate_)
        if (std::optional<std::string> footer = delegate_->titleForFooter(*this, table, section)) return *footer;
    return reader_ ? reader_->footerForSection(std::size_t(section)) : std::string();
}

Ref<SettingsSpecifier> SettingsPageController::specifierAt(IndexPath path) const {
    return reader_ ? reader_->specifierAt(std::size_t(path.row), std::size_t(path.section)) : nullptr;
}

double SettingsPageController::heightForRow(TableView& table, IndexPath path) {
    Ref<SettingsSpecifier> s = specifierAt(path);
    if (s && s->type() == Type::CustomView && delegate_) return delegate_->heightForSpecifier(*this, table, *s);
    return -1;
}

Ref<TableViewCell> SettingsPageController::cellForRow(TableView& table, IndexPath path) {
    Ref<SettingsSpecifier> s = specifierAt(path);
    if (!s) return make<TableViewCell>();
    if (s->type() == Type::CustomView && delegate_)
        if (Ref<TableViewCell> cell = delegate_->cellForSpecifier(*this, table, *s)) return cell;
    Ref<TableViewCell> cell = table.dequeueReusableCell(identifierFor(s->type()));
    configure(*cell, *s);
    return cell;
}

void SettingsPageController::configure(TableViewCell& cell, const SettingsSpecifier& specifier) {
    cell.setAssociatedValue(Value(const_cast<SettingsSpecifier*>(&specifier)), kSpecifierKey);
    cell.textLabel().setText(specifier.title());
    const Value value = shownValue(specifier);
    switch (specifier.type()) {
    case Type::ToggleSwitch:
        static_cast<Switch&>(*cell.accessoryView()).setOn(specifier.isOnForValue(value));
        break;
    case Type::Slider: {
        auto& slider = static_cast<Slider&>(*cell.accessoryView()->subviews().front());
        slider.setMinimumValue(specifier.minimumValue());
        slider.setMaximumValue(specifier.maximumValue());
        slider.setValue(value.doubleValue());
        break;
    }
    case Type::TextField:
        static_cast<TextField&>(*cell.accessoryView()).setText(value.stringValue());
        break;
    case Type::MultiValue:
        cell.detailTextLabel()->setText(titleForValue(specifier, value));
        cell.setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        break;
    case Type::TitleValue:
        cell.detailTextLabel()->setText(titleForValue(specifier, value));
        cell.setSelectionStyle(TableViewCellSelectionStyle::None);
        break;
    case Type::ChildPane:
        cell.setAccessoryType(TableViewCellAccessory::DisclosureIndicator);
        break;
    default:
        break;
    }
}

void SettingsPageController::didSelectRow(TableView& table, IndexPath path) {
    Ref<SettingsSpecifier> s = specifierAt(path);
    if (!s) return;
    switch (s->type()) {
    case Type::MultiValue:
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(valuesControllerFor(s), true);
        break;
    case Type::ChildPane:
        if (NavigationController* navigation = navigationController())
            navigation->pushViewController(childPageFor(*s), true);
        break;
    case Type::CustomView:
        if (delegate_) delegate_->didSelectCustomViewSpecifier(*this, table, *s);
        return;  // the delegate decides about the selection
    default:
        break;
    }
    table.deselectRow(path, true);
}

Ref<ViewController> SettingsPageController::valuesControllerFor(const Ref<SettingsSpecifier>& specifier) {
    return make<SettingsValuesController>(this, specifier);
}

Ref<ViewController> SettingsPageController::childPageFor(const SettingsSpecifier& specifier) {
    auto page = make<SettingsPageController>(reader_->folder(), specifier.file(), specifier.title());
    page->setDelegate(delegate_);
    return page;
}

}  // namespace mixlo
