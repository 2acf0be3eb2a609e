// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// A named, iconed list of effect types (unit class names) in display order.
class FXPack : public Object {
    MIXLO_OBJECT(FXPack)
public:
    FXPack() = default;
    static Ref<FXPack> packWithName(std::string name, std::string iconName, std::int64_t kind, Array types);

    const std::string& name() const { return name_; }
    void setName(const std::string& v) { setAndNotify(name_, v, "name"); }
    const std::string& iconName() const { return iconName_; }
    void setIconName(const std::string& v) { setAndNotify(iconName_, v, "iconName"); }
    std::int64_t kind() const { return kind_; }
    void setKind(std::int64_t v) { setAndNotify(kind_, v, "kind"); }
    const Array& types() const { return types_; }
    void setTypes(const Array& v) { setAndNotify(types_, v, "types"); }

protected:
    // Unknown keys warn with the class name and never throw.
    Value valueForUndefinedKey(std::string_view key) override;
    void setValueForUndefinedKey(const Value& value, std::string_view key) override;

private:
    std::string name_;
    std::string iconName_;
    std::int64_t kind_ = 0;
    Array types_;
};

}  // namespace mixlo
