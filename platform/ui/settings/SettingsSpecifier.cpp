// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/settings/SettingsSpecifier.h"

#include <cmath>

namespace mixlo {

MIXLO_DEFINE_CLASS(SettingsSpecifier, Object) {
    builder.property("key", &SettingsSpecifier::key)
        .property("title", &SettingsSpecifier::title)
        .property("footerText", &SettingsSpecifier::footerText)
        .property("file", &SettingsSpecifier::file)
        .property("minimumValue", &SettingsSpecifier::minimumValue)
        .property("maximumValue", &SettingsSpecifier::maximumValue)
        .property("defaultValue", &SettingsSpecifier::defaultValue);
}

namespace {
struct TypeName {
    const char* name;
    SettingsSpecifier::Type type;
};
constexpr TypeName kTypeNames[] = {
    {"PSGroupSpecifier", SettingsSpecifier::Type::Group},
    {"PSToggleSwitchSpecifier", SettingsSpecifier::Type::ToggleSwitch},
    {"PSSliderSpecifier", SettingsSpecifier::Type::Slider},
    {"PSMultiValueSpecifier", SettingsSpecifier::Type::MultiValue},
    {"PSTitleValueSpecifier", SettingsSpecifier::Type::TitleValue},
    {"PSTextFieldSpecifier", SettingsSpecifier::Type::TextField},
    {"PSChildPaneSpecifier", SettingsSpecifier::Type::ChildPane},
    {"CustomViewSpecifier", SettingsSpecifier::Type::CustomView},
};

bool needsKey(SettingsSpecifier::Type type) {
    using T = SettingsSpecifier::Type;
    return type == T::ToggleSwitch || type == T::Slider || type == T::MultiValue || type == T::TitleValue ||
           type == T::TextField || type == T::CustomView;
}

Ref<SettingsSpecifier> refuse(std::string* reason, std::string text) {
    if (reason) *reason = std::move(text);
    return {};
}
}  // namespace

std::optional<SettingsSpecifier::Type> SettingsSpecifier::typeNamed(std::string_view name) {
    for (const TypeName& entry : kTypeNames)
        if (name == entry.name) return entry.type;
    return std::nullopt;
}

bool isPlainSettingsFileName(std::string_view name) {
    return !name.empty() && name.front() != '.' && name.find('/') == std::string_view::npos &&
           name.find('\0') == std::string_view::npos;
}

Ref<SettingsSpecifier> SettingsSpecifier::make(const Dictionary& properties, const Localizer& localize,
                                               std::string* reason) {
    const std::string typeName = properties.get("Type").stringValue();
    std::optional<Type> type = typeNamed(typeName);
    if (!type) return refuse(reason, "unknown type \"" + typeName + "\"");
    Ref<SettingsSpecifier> s(new SettingsSpecifier(*type, properties));

    s->key_ = properties.get("Key").stringValue();
    if (needsKey(*type) && s->key_.empty()) return refuse(reason, typeName + " without a key");
    s->title_ = localize(properties.get("Title").stringValue());
    if (const std::string footer = properties.get("FooterText").stringValue(); !footer.empty())
        s->footerText_ = localize(footer);
    if (const Value* on = properties.find("TrueValue")) s->trueValue_ = *on;
    if (const Value* off = properties.find("FalseValue")) s->falseValue_ = *off;

    switch (*type) {
    case Type::Slider: {
        const Value min = properties.get("MinimumValue"), max = properties.get("MaximumValue");
        if (!min.isNumber() || !max.isNumber()) return refuse(reason, "slider " + s->key_ + " without a range");
        s->minimum_ = min.doubleValue();
        s->maximum_ = max.doubleValue();
        if (!std::isfinite(s->minimum_) || !std::isfinite(s->maximum_) || s->minimum_ >= s->maximum_)
            return refuse(reason, "slider " + s->key_ + " with an empty range");
        break;
    }
    case Type::MultiValue:
    case Type::TitleValue: {
        // A read-only value may name its choices too, to show a title for the stored value.
        const Value values = properties.get("Values"), titles = properties.get("Titles");
        if (*type == Type::TitleValue && values.isNil() && titles.isNil()) break;
        if (values.kind() != Value::Kind::Array || titles.kind() != Value::Kind::Array ||
            values.arrayValue().size() != titles.arrayValue().size() || values.arrayValue().empty())
            return refuse(reason, typeName + " " + s->key_ + " without matching values and titles");
        s->values_ = values.arrayValue();
        for (const Value& title : titles.arrayValue()) {
            if (!title.isString()) return refuse(reason, typeName + " " + s->key_ + " with a title that is no text");
            s->titles_.push_back(localize(title.stringValue()));
        }
        break;
    }
    case Type::ChildPane:
        s->file_ = properties.get("File").stringValue();
        if (!isPlainSettingsFileName(s->file_)) return refuse(reason, "child pane with file \"" + s->file_ + "\"");
        break;
    default:
        break;
    }
    return s;
}

bool SettingsSpecifier::isOnForValue(const Value& stored) const { return stored == trueValue_; }

std::optional<std::size_t> SettingsSpecifier::indexOfValue(const Value& stored) const {
    for (std::size_t i = 0; i < values_.size(); ++i)
        if (values_[i] == stored) return i;
    return std::nullopt;
}

}  // namespace mixlo
