// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Effects/Catalogue/MXFXSelectionController.h"

#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXFXSelectionController, Object) {}

namespace {
constexpr const char* kSlots[] = {"fx1", "fx2", "fx3"};

// 1...3 for "fx1"...; 0 for anything else.
int slotNumber(std::string_view slot) {
    for (int n = 1; n <= 3; ++n)
        if (slot == kSlots[n - 1]) return n;
    return 0;
}
}  // namespace

MXFXSelectionController::MXFXSelectionController()
    : MXFXSelectionController(Ref<MXModel>(&currentModel()), UserDefaults::standard()) {}

MXFXSelectionController::MXFXSelectionController(Ref<MXModel> model, UserDefaults& defaults)
    : model_(std::move(model)), defaults_(defaults) {
    for (const Value& value : model_->turntables()) {
        Ref<Turntable> deck = value.objectAs<Turntable>();
        if (!deck) continue;
        Turntable* observed = deck.get();  // the model owns its decks for as long as this controller observes them
        for (const char* slot : kSlots) {
            observations_.push_back(deck->observe(
                std::string(slot) + ".type", ObservingNew,
                [this, observed, slot](const Change& change) { slotTypeChanged(*observed, slot, change.newValue); }));
        }
    }
    // Asking for the initial value restores the current mode's types at start-up.
    observations_.push_back(model_->observe("view.isVideoMode", ObservingNew | ObservingOld | ObservingInitial,
                                            [this](const Change& change) { modeChanged(change); }));
}

MXFXSelectionController::~MXFXSelectionController() {
    for (const Ref<Observation>& observation : observations_) observation->invalidate();
}

Ref<FX> MXFXSelectionController::fxForKeyPath(std::string_view keyPath, Turntable& turntable) {
    return turntable.fxNumber(slotNumber(keyPath.substr(0, keyPath.find('.'))));
}

const char* MXFXSelectionController::modeName() const { return model_->view()->isVideoMode() ? "Video" : "Audio"; }

void MXFXSelectionController::slotTypeChanged(Turntable& turntable, std::string_view slot, const Value& type) {
    // A restored type is what the defaults already hold (registered values stay registered).
    if (restoring_) return;
    const int deck = turntable.turntableNumber();
    const int number = slotNumber(slot);
    const std::string typeKey = turntableFXTypeKey(deck, modeName(), number);
    const std::string sourceKey = turntableFXTypeSourceKey(deck, modeName(), number);
    if (type.isNilOrNull()) {
        defaults_.removeObject(typeKey);
        defaults_.removeObject(sourceKey);
        return;
    }
    defaults_.setObject(type, typeKey);
    defaults_.setObject(Value(turntable.fxNumber(number)->typeSource()), sourceKey);
}

void MXFXSelectionController::modeChanged(const Change& change) {
    const bool hadOld = !change.oldValue.isNilOrNull();
    if (hadOld && change.oldValue == change.newValue) return;
    const bool video = change.newValue.boolValue();
    const char* mode = video ? "Video" : "Audio";
    std::vector<Ref<Turntable>> decks;
    if (video) {
        decks = {model_->turntable1(), model_->turntable2()};
    } else {
        for (const Value& value : model_->turntables())
            if (Ref<Turntable> deck = value.objectAs<Turntable>()) decks.push_back(deck);
    }
    restoring_ = true;
    for (const Ref<Turntable>& deck : decks) {
        for (int number = 1; number <= 3; ++number) {
            Ref<FX> fx = deck->fxNumber(number);
            if (!fx || fx->enabled()) continue;  // a slot in use keeps its effect
            const Value type = defaults_.objectForKey(turntableFXTypeKey(deck->turntableNumber(), mode, number));
            if (!type.isString()) continue;
            const Value source =
                defaults_.objectForKey(turntableFXTypeSourceKey(deck->turntableNumber(), mode, number));
            // The source first, so whoever follows the type sees the list it belongs to.
            fx->setTypeSource(source.isNumber() ? source.int64Value() : 0);
            fx->setType(type);
        }
    }
    restoring_ = false;
}

}  // namespace mixlo
