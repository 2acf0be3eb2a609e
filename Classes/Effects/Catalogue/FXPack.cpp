// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/FXPack.h"

#include "platform/runtime/Log.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(FXPack, Object) {
    using T = FXPack;
    builder.property(
        "name", [](T& p) { return Value(p.name()); }, [](T& p, const Value& v) { p.setName(v.stringValue()); });
    builder.property(
        "iconName", [](T& p) { return Value(p.iconName()); },
        [](T& p, const Value& v) { p.setIconName(v.stringValue()); });
    builder.property("kind", &T::kind, &T::setKind);
    builder.property(
        "types", [](T& p) { return Value(p.types()); },
        [](T& p, const Value& v) { p.setTypes(v.kind() == Value::Kind::Array ? v.arrayValue() : Array{}); });
}

Ref<FXPack> FXPack::packWithName(std::string name, std::string iconName, std::int64_t kind, Array types) {
    auto pack = make<FXPack>();
    pack->name_ = std::move(name);
    pack->iconName_ = std::move(iconName);
    pack->kind_ = kind;
    pack->types_ = std::move(types);
    return pack;
}

Value FXPack::valueForUndefinedKey(std::string_view key) {
    log("Warning: accessing undefined key \"%@\" in %@", std::string(key), className());
    return Value();
}

void FXPack::setValueForUndefinedKey(const Value&, std::string_view key) {
    log("Warning: setting undefined key \"%@\" in %@", std::string(key), className());
}

}  // namespace mixlo
