// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// One item of a settings page: a group header or a row editing one
// preference. Made by SettingsReader from an item of "PreferenceSpecifiers";
// the texts are already localised through the page's strings table, the raw
// dictionary stays available for properties of the caller's own.
class SettingsSpecifier : public Object {
    MIXLO_OBJECT(SettingsSpecifier)
public:
    enum class Type { Group, ToggleSwitch, Slider, MultiValue, TitleValue, TextField, ChildPane, CustomView };
    // The type named by an item's "Type" ("PSGroupSpecifier", …, "CustomViewSpecifier").
    static std::optional<Type> typeNamed(std::string_view name);

    using Localizer = std::function<std::string(std::string_view)>;
    // Checks what the type needs (a key, a range, matching values and titles,
    // a child file); none when the item cannot be shown, with the reason.
    static Ref<SettingsSpecifier> make(const Dictionary& properties, const Localizer& localize, std::string* reason);

    Type type() const { return type_; }
    const Dictionary& properties() const { return properties_; }
    const std::string& key() const { return key_; }  // empty when the item has none
    const std::string& title() const { return title_; }
    Value defaultValue() const { return properties_.get("DefaultValue"); }

    // A group's footer text, localised; empty when none.
    const std::string& footerText() const { return footerText_; }

    // A switch stores these (by default YES and NO).
    const Value& trueValue() const { return trueValue_; }
    const Value& falseValue() const { return falseValue_; }
    bool isOnForValue(const Value& stored) const;

    double minimumValue() const { return minimum_; }
    double maximumValue() const { return maximum_; }

    // A multi-value's (or a title-value's) choices and their localised titles, same length.
    const Array& values() const { return values_; }
    const std::vector<std::string>& titles() const { return titles_; }
    // The position of a stored value among the choices; none when unlisted.
    std::optional<std::size_t> indexOfValue(const Value& stored) const;

    // A child pane's file name, without ".plist".
    const std::string& file() const { return file_; }

private:
    SettingsSpecifier(Type type, Dictionary properties) : type_(type), properties_(std::move(properties)) {}

    Type type_;
    Dictionary properties_;
    std::string key_;
    std::string title_;
    std::string footerText_;
    Value trueValue_{true};
    Value falseValue_{false};
    double minimum_ = 0;
    double maximum_ = 1;
    Array values_;
    std::vector<std::string> titles_;
    std::string file_;
};

// Whether a name can stand for a file in the page's own folder: not empty,
// no path separator, no leading dot, no NUL.
bool isPlainSettingsFileName(std::string_view name);

}  // namespace mixlo
