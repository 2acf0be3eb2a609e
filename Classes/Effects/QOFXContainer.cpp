// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/QOFXContainer.h"

#include <cmath>
#include <map>

#include "Classes/Effects/FXSlotMarker.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"

namespace mixlo {

namespace {

const char* const kSlotNames[QOFXContainer::kSlotCount] = {"fx1", "fx2", "fx3", "optionalFx", "instantFx"};

// Names stored by earlier versions, understood in the first two slots only.
const std::map<std::string, std::string, std::less<>>& oldTypeNames() {
    static const std::map<std::string, std::string, std::less<>> names = {
        {"Strobe", "SVTempoGate"}, {kQOEchoTypeName, "BCDelay"}, {"Crush", "SVSampleRateReducer"},
        {"Splash", "TQDoinkIt"},   {"AV Reverb", "TQAddverb"},
    };
    return names;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOFXContainer, MXAbstractProcessingUnit) {
    using T = QOFXContainer;
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        const auto slot = static_cast<Slot>(i);
        builder.property(kSlotNames[i], [slot](T& c) { return Value(Ref<Object>(c.fx(slot))); });
        builder.property(
            std::string(kSlotNames[i]) + "Type", [slot](T& c) { return c.fxType(slot); },
            [slot](T& c, const Value& v) { c.setFxType(slot, v); });
    }
    builder.property("bpmValue", &T::bpmValue, &T::setBpmValue);
    builder.property("eq", [](T& c) { return Value(Ref<Object>(c.eq())); });
    builder.property("filter", [](T& c) { return Value(Ref<Object>(c.filter())); });
}

QOFXContainer::QOFXContainer(const StreamFormat& format, std::uint32_t maxFramesToRender)
    : MXAbstractProcessingUnit(format, maxFramesToRender),
      scratch_(static_cast<std::size_t>(maxFramesToRender) * 2, 0.0f) {
    scratchList_.numberBuffers = 2;
    for (std::uint32_t c = 0; c < 2; ++c) {
        scratchList_.buffers[c].numberChannels = 1;
        scratchList_.buffers[c].data = scratch_.data() + static_cast<std::size_t>(c) * maxFramesToRender;
        scratchList_.buffers[c].dataByteSize = maxFramesToRender * sizeof(float);
    }
}

QOFXContainer::~QOFXContainer() {
    drainRetired();
    for (std::size_t i = 0; i < kSlotCount; ++i) {
        QOAbstractFX* pending = pending_[i].exchange(nullptr);
        if (pending && pending != FXSlotMarker::empty()) Ref<QOAbstractFX>::adopt(pending);
        if (render_[i].current) Ref<QOAbstractFX>::adopt(render_[i].current);
        render_[i].current = nullptr;
    }
}

void QOFXContainer::setFxType(Slot slot, const Value& type, const SlotValues* values) {
    if (slot >= kSlotCount) return;
    types_[slot] = type.orNil();
    if (type.isNilOrNull()) {
        publish(slot, nullptr);
        return;
    }
    std::string name = type.isString() ? type.stringValue() : std::string();
    if (slot == kFx1 || slot == kFx2) {
        auto old = oldTypeNames().find(name);
        if (old != oldTypeNames().end()) name = old->second;
    }
    Ref<QOAbstractFX> unit = makeUnit(name);
    if (!unit) {
        log("Failed to initialize FX: %@", name);
        publish(slot, nullptr);
        return;
    }
    if (values) {
        unit->setParameterValue(values->parameterValue);
        unit->setWetDryValue(values->wetDryValue);
        unit->setEnabled(values->enabled);
    }
    publish(slot, unit);
}

Ref<QOAbstractFX> QOFXContainer::makeUnit(const std::string& className) {
    const ClassInfo* info = ClassRegistry::shared().classNamed(className);
    if (!info || !info->canCreate() || !info->isSubclassOf(QOAbstractFX::staticClassInfo())) return nullptr;
    Ref<Object> object = info->create();
    if (!object) return nullptr;
    Ref<QOAbstractFX> unit(static_cast<QOAbstractFX*>(object.get()));
    if (!unit->initWithFormat(format(), maxFramesToRender())) return nullptr;
    unit->setDelegate(dynamic_cast<RealTimeProcessingDelegate*>(delegate().get()));
    unit->setBpmValue(bpmValue_);
    return unit;
}

void QOFXContainer::publish(Slot slot, Ref<QOAbstractFX> unit) {
    drainRetired();
    QOAbstractFX* raw = unit ? Ref<QOAbstractFX>(unit).leak() : FXSlotMarker::empty();
    QOAbstractFX* replaced = pending_[slot].exchange(raw, std::memory_order_acq_rel);
    // A unit the render thread never took is released here, on the main thread.
    if (replaced && replaced != FXSlotMarker::empty()) Ref<QOAbstractFX>::adopt(replaced);
    published_[slot] = std::move(unit);
}

void QOFXContainer::setBpmValue(float bpm) {
    if (!std::isfinite(bpm)) return;
    bpmValue_ = bpm;
    for (const Ref<QOAbstractFX>& unit : published_)
        if (unit) unit->setBpmValue(bpm);
}

void QOFXContainer::drainRetired() {
    QOAbstractFX* unit = nullptr;
    while (retired_.pop(unit)) Ref<QOAbstractFX>::adopt(unit);
}

}  // namespace mixlo
