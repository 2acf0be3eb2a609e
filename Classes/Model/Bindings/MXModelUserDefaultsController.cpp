// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Model/Bindings/MXModelUserDefaultsController.h"

#include "Classes/Keys/AppNotifications.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(MXModelUserDefaultsController, Object) {}

namespace {
bool endsWith(const std::string& s, std::string_view suffix) {
    return s.size() >= suffix.size() && s.compare(s.size() - suffix.size(), suffix.size(), suffix) == 0;
}
}  // namespace

std::vector<MXModelUserDefaultsController::Pair> MXModelUserDefaultsController::defaultPairs() {
    std::vector<Pair> pairs;
    for (int n = 1; n <= 12; ++n) {
        std::string player = "sampler.player" + std::to_string(n);
        pairs.push_back({sampleNameForPlayerKey(n), player + ".filePath"});
        pairs.push_back({sampleColorForPlayerKey(n), player + ".colorIndex"});
    }
    pairs.push_back({kMXSamplePresetName, "sampler.presetName"});
    pairs.push_back({kMXTPreCueingVolume, "mixer.preCueVolume"});
    pairs.push_back({kMXVisualizerTypeDeck1, "turntable1.video.visualizerType"});
    pairs.push_back({kMXVisualizerTypeDeck2, "turntable2.video.visualizerType"});
    pairs.push_back({kPQVideoTransitionType, "mixer.video.transition.type"});
    pairs.push_back({kMXMasterCrossfadeStyle, "mixer.masterCrossfadeStyle"});
    for (int deck = 1; deck <= 2; ++deck) {
        std::string prefix = "turntable" + std::to_string(deck) + ".";
        pairs.push_back({kMXAutoLoopBeatInterval, prefix + "autoLoopBeatInterval"});
        pairs.push_back({kMXShowElapsedTime, prefix + "display.showElapsedTime"});
    }
    return pairs;
}

MXModelUserDefaultsController::MXModelUserDefaultsController(Ref<Object> model, UserDefaults& defaults)
    : model_(std::move(model)), defaults_(defaults), pairs_(defaultPairs()) {
    if (!model_) return;
    // Restore first, then observe: restoring must not copy registered values
    // into the user's own defaults.
    for (const Pair& pair : pairs_) {
        if (endsWith(pair.modelKeyPath, ".filePath")) continue;
        Value stored = defaults_.objectForKey(pair.defaultsKey);
        if (!stored.isNil()) model_->setValueForKeyPath(stored, pair.modelKeyPath);
    }
    for (const Pair& pair : pairs_) {
        observations_.push_back(model_->observe(pair.modelKeyPath, ObservingNew, [this, pair](const Change& change) {
            write(pair, change.newValue.orNil());
        }));
    }
    resignObserver_ = NotificationCenter::defaultCenter().addObserver(kQOTApplicationWillResignActive, nullptr,
                                                                      [this](const Notification&) { saveAll(); });
}

MXModelUserDefaultsController::MXModelUserDefaultsController()
    : MXModelUserDefaultsController(Ref<Object>(&currentModel()), UserDefaults::standard()) {}

MXModelUserDefaultsController::~MXModelUserDefaultsController() {
    for (auto& observation : observations_) observation->invalidate();
    if (resignObserver_) resignObserver_->invalidate();
}

void MXModelUserDefaultsController::write(const Pair& pair, const Value& value) {
    if (value.isNil())
        defaults_.removeObject(pair.defaultsKey);
    else
        defaults_.setObject(value, pair.defaultsKey);
}

void MXModelUserDefaultsController::saveAll() {
    if (!model_) return;
    for (const Pair& pair : pairs_) {
        Value value = model_->valueForKeyPath(pair.modelKeyPath).orNil();
        // A value the model does not hold (no visualiser chosen) keeps its stored default.
        if (!value.isNil()) defaults_.setObject(value, pair.defaultsKey);
    }
    defaults_.synchronize();
}

}  // namespace mixlo
