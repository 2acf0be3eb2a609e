// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <optional>
#include <set>
#include <string>

#include "platform/runtime/Observation.h"
#include "platform/ui/lists/TableViewController.h"
#include "platform/ui/settings/SettingsReader.h"

namespace mixlo {

class SettingsPageController;

// Posted after a page writes a preference; the key is userInfo["key"], the
// page is the object.
inline constexpr const char* kSettingsPageSettingChangedNotification = "SettingsPageSettingChangedNotification";

// What the owner of a page decides: which rows are hidden as it shows, the
// cells of custom-view rows and what tapping them does, and footers in place
// of the page's own.
class SettingsPageDelegate {
public:
    virtual ~SettingsPageDelegate() = default;
    virtual void settingsPageWillShow(SettingsPageController&) {}
    // None leaves a plain cell with the row's title.
    virtual Ref<TableViewCell> cellForSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) {
        return nullptr;
    }
    // Negative: the table's row height.
    virtual double heightForSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) { return -1; }
    virtual void didSelectCustomViewSpecifier(SettingsPageController&, TableView&, const SettingsSpecifier&) {}
    // None keeps the page's own footer.
    virtual std::optional<std::string> titleForFooter(SettingsPageController&, TableView&, int /*section*/) {
        return std::nullopt;
    }
};

// A grouped table showing one settings page and editing the standard user
// defaults: switches, sliders, choices pushing a list of values, read-only
// values, text fields, child pages and rows the delegate draws. A row shows
// the stored value, else the registered one, else the page's DefaultValue.
// While shown, the page follows changes of its keys made anywhere (keys are
// observed as key paths, so a key holding "." is not followed).
// Main thread only.
class SettingsPageController : public TableViewController {
    MIXLO_OBJECT(SettingsPageController)
public:
    static constexpr double kSliderWidth = 180;
    static constexpr double kTextFieldWidth = 180;

    SettingsPageController() : TableViewController(TableViewStyle::Grouped) {}
    // A page that cannot be read shows no rows and logs why.
    SettingsPageController(const std::string& folder, const std::string& file, std::string title);

    // Reads a page into one made empty (as the class registry makes pages).
    void loadPage(const std::string& folder, const std::string& file, std::string title);
    SettingsReader* reader() const { return reader_.get(); }
    // One more row at the end of the page's last section (see
    // SettingsReader::appendEntry), shown at once; false without a page or
    // for an item that cannot be shown.
    bool appendEntry(const Dictionary& item);
    SettingsPageDelegate* delegate() const { return delegate_; }
    void setDelegate(SettingsPageDelegate* delegate) { delegate_ = delegate; }  // not retained

    // Takes the rows and groups of these keys out of sight, fading them when animated.
    void setHiddenKeys(std::set<std::string> keys, bool animated);

    // The value a row shows for its key.
    static Value shownValue(const SettingsSpecifier& specifier);
    // Stores a value as the user's and tells the notification's observers.
    void write(const Value& value, const SettingsSpecifier& specifier);

    void viewDidLoad() override;
    void viewWillAppear(bool animated) override;
    void viewWillDisappear(bool animated) override;

    int numberOfSections(TableView&) override;
    int numberOfRows(TableView&, int section) override;
    Ref<TableViewCell> cellForRow(TableView&, IndexPath path) override;
    std::string titleForHeader(TableView&, int section) override;
    std::string titleForFooter(TableView&, int section) override;
    double heightForRow(TableView&, IndexPath path) override;
    void didSelectRow(TableView&, IndexPath path) override;

protected:
    // The controller shown for a child pane; by default a page like this one.
    virtual Ref<ViewController> childPageFor(const SettingsSpecifier& specifier);
    // The controller listing a multi-value row's choices.
    virtual Ref<ViewController> valuesControllerFor(const Ref<SettingsSpecifier>& specifier);

private:
    Ref<SettingsSpecifier> specifierAt(IndexPath path) const;  // null without a readable page
    void configure(TableViewCell& cell, const SettingsSpecifier& specifier);
    void startObserving();
    void keyChanged(const std::string& key);

    Ref<SettingsReader> reader_;
    SettingsPageDelegate* delegate_ = nullptr;
    std::map<std::string, Ref<Observation>> observations_;
};

}  // namespace mixlo
