// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/FX.h"

#include <algorithm>

#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/SharedInstance.h"

namespace mixlo {

namespace {
struct InstalledProviders {
    FX::TypeListProvider typeList;
    FX::PackProvider pack;
};
FX::TypeListProvider& typeListProvider() { return SharedInstance<InstalledProviders>::get().typeList; }
FX::PackProvider& packProvider() { return SharedInstance<InstalledProviders>::get().pack; }
}  // namespace

MIXLO_DEFINE_CLASS(FX, ModelComponent) {
    builder.mainThreadOnly();
    builder.property("type", &FX::type, &FX::setType);
    builder.property("typeSource", &FX::typeSource, &FX::setTypeSource);
    builder.property("pack", &FX::pack).dependsOn({"type"});
    builder.property("typeIndexInPack", &FX::typeIndexInPack).dependsOn({"type"});
    builder.property("enabled", &FX::enabled, &FX::setEnabled);
    builder.property("parameterValue", &FX::parameterValue, &FX::setParameterValue);
    builder.property("wetDryValue", &FX::wetDryValue, &FX::setWetDryValue);
    builder.property("defaultParameterValue", &FX::defaultParameterValue).dependsOn({"type"});
    builder.property("defaultWetDryValue", &FX::defaultWetDryValue).dependsOn({"type"});
}

void FX::setType(const Value& type) {
    setAndNotify(type_, type.isString() ? type.stringValue() : std::string(), "type");
}

Ref<Object> FX::pack() const { return packProvider() ? packProvider()(*this) : nullptr; }

std::int64_t FX::typeIndexInPack() const {
    Ref<Object> holder = pack();
    if (!holder) return -1;
    Value types = holder->valueForKey("types");
    if (types.kind() != Value::Kind::Array) return -1;
    const Array& list = types.arrayValue();
    auto it = std::find(list.begin(), list.end(), Value(type_));
    return it == list.end() ? -1 : static_cast<std::int64_t>(it - list.begin());
}

void FX::setPackProvider(PackProvider provider) { packProvider() = std::move(provider); }

void FX::setTypeListProvider(TypeListProvider provider) { typeListProvider() = std::move(provider); }

Array FX::typeList() const { return typeListProvider() ? typeListProvider()(*this) : Array{}; }

void FX::nextType() { stepType(1); }
void FX::prevType() { stepType(-1); }

void FX::stepType(int direction) {
    Array list = typeList();
    if (list.empty()) return;
    auto n = static_cast<std::int64_t>(list.size());
    auto it = std::find(list.begin(), list.end(), Value(type_));
    std::int64_t index = it == list.end() ? (direction > 0 ? -1 : 0) : it - list.begin();
    index = ((index + direction) % n + n) % n;
    setType(list[static_cast<std::size_t>(index)]);
}

void FX::setParameterValue(float v) { setAndNotify(parameterValue_, std::clamp(v, 0.0f, 1.0f), "parameterValue"); }

void FX::setWetDryValue(float v) { setAndNotify(wetDryValue_, std::clamp(v, 0.0f, 1.0f), "wetDryValue"); }

float FX::classDefault(const char* operation, float fallback) const {
    if (type_.empty()) return fallback;
    const ClassInfo* info = ClassRegistry::shared().classNamed(type_);
    const ClassInfo::ClassOperation* op = info ? info->classOperation(operation) : nullptr;
    if (!op) return fallback;
    Value v = (*op)();
    return v.isNumber() ? v.floatValue() : fallback;
}

float FX::defaultParameterValue() const { return classDefault("defaultParameterValue", 0.5f); }
float FX::defaultWetDryValue() const { return classDefault("defaultWetDryValue", 1.0f); }

}  // namespace mixlo
