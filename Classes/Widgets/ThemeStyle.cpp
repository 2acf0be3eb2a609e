// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/ThemeStyle.h"

#include <charconv>

#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"

namespace mixlo {

void ThemeStyle::setName(std::optional<std::string> name, std::function<void()> apply) {
    observer_ = nullptr;
    name_ = std::move(name);
    if (!name_) return;
    observer_ = NotificationCenter::defaultCenter().addObserver(source_.didChangeNotification, nullptr,
                                                                [apply](const Notification&) { apply(); });
    apply();
}

Value ThemeStyle::style() const {
    if (!name_) return Value();
    const ClassInfo* info = ClassRegistry::shared().classNamed(source_.managerClassName);
    const ClassInfo::ClassOperation* shared = info ? info->classOperation("sharedManager") : nullptr;
    if (!shared) {
        log("Warning: %@ is not part of this build (skipped)", std::string(source_.managerClassName));
        return Value();
    }
    Object* manager = (*shared)().object();
    Object* theme = manager ? manager->valueForKey("theme").object() : nullptr;
    return theme ? theme->valueForKey(*name_) : Value();
}

void ThemeStyle::applyTo(Object& control) const {
    const Value style = this->style();
    if (style.kind() != Value::Kind::Dictionary) return;
    for (const auto& [key, value] : style.dictionaryValue()) control.setValueForKeyPath(value, key);
}

bool ThemeStyle::forEachState(const Value& map, const std::function<void(unsigned, const Value&)>& set) {
    if (map.kind() != Value::Kind::Dictionary) return false;
    for (const auto& [key, value] : map.dictionaryValue()) {
        unsigned state = 0;
        const auto [end, error] = std::from_chars(key.data(), key.data() + key.size(), state);
        if (error == std::errc() && end == key.data() + key.size()) set(state, value);
    }
    return true;
}

}  // namespace mixlo
