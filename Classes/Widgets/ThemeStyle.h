// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <string>

#include "Classes/Widgets/WidgetClasses.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

inline constexpr const char* kMXTThemeManagerThemeDidChangeNotification = "MXTThemeManagerThemeDidChangeNotification";

// Where a family of themeable views finds its theme: the manager's class
// name (asked for "sharedManager", then "theme") and the notification it
// posts when another theme became current.
struct ThemeSource {
    const char* managerClassName;
    const char* didChangeNotification;
};

// The decks' theme manager.
inline constexpr ThemeSource kMXTThemeSource{kMXTThemeManagerClassName, kMXTThemeManagerThemeDidChangeNotification};

// What a themeable control keeps: its style name and its theme-change
// observer. The style comes from the current theme of its source's manager,
// asked by class name (sharedManager, then "theme", then the style by key).
// Main thread only.
class ThemeStyle {
public:
    explicit ThemeStyle(const ThemeSource& source = kMXTThemeSource) : source_(source) {}

    const std::optional<std::string>& name() const { return name_; }
    // Stores the name and observes theme changes (calling `apply`) while it
    // is not nil; a name set again re-applies without observing twice.
    void setName(std::optional<std::string> name, std::function<void()> apply);
    // The current theme's style of that name; nil without a name, theme or style.
    Value style() const;
    // Sets each entry of the style on `control` by key path, in the style's order.
    void applyTo(Object& control) const;

    // The "themeStyleName" property's value, and a name from one (nil
    // or anything but a string: none).
    static Value nameValue(const std::optional<std::string>& name) { return name ? Value(*name) : Value(); }
    static std::optional<std::string> nameFrom(const Value& v) {
        return v.kind() == Value::Kind::String ? std::optional(v.stringValue()) : std::nullopt;
    }
    // Calls `set(state, value)` for each entry of a state map whose key is an
    // unsigned decimal number; false (nothing called) when `map` is no map.
    static bool forEachState(const Value& map, const std::function<void(unsigned, const Value&)>& set);

private:
    ThemeSource source_;
    std::optional<std::string> name_;
    Ref<NotificationObserver> observer_;
};

}  // namespace mixlo
