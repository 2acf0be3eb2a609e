// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/MXProcessingUtils.h"

#include <algorithm>
#include <cmath>

#include "Classes/Analysis/MXBPMDetector.h"
#include "Classes/Analysis/MXWaveformColorsProcessor.h"
#include "Classes/Analysis/MXWaveformProcessor.h"
#include "Classes/Analysis/QOProcessing.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Keys/DeviceProfile.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/UserDefaults.h"

namespace mixlo {

std::vector<std::string> MXProcessingUtils::allProcessorClassNames() {
    std::vector<std::string> names = {kMXBPMDetector, kMXZGainDetector, kMXWaveformProcessor,
                                      kMXWaveformColorsProcessor, kMXKeyDetector};
    const DeviceProfile& device = DeviceProfile::current();
    if (!device.isDualCoreOrBetter()) std::erase(names, std::string(kMXZGainDetector));
    if (!device.supportsKeyLock() || !UserDefaults::standard().boolForKey(kMXKeyDetectorEnabled))
        std::erase(names, std::string(kMXKeyDetector));
    return names;
}

const ClassInfo* MXProcessingUtils::processorClassForIdentifier(const std::string& key) {
    for (const std::string& name : allProcessorClassNames()) {
        const ClassInfo* info = ClassRegistry::shared().classNamed(name);
        if (info && analyzeInfoKeyOfClass(*info) == key) return info;
    }
    return nullptr;
}

int MXProcessingUtils::compareVersionNumberForProcessorIdentifier(const std::string& key, const Dictionary& result) {
    const ClassInfo* info = processorClassForIdentifier(key);
    if (!info) return 0;
    const Value stored = valueForKeyPath(result.get(key), kAnalyzeInfoVersionKey);
    if (!stored.isNumber()) return 0;
    const std::int64_t current = analyzeInfoVersionOfClass(*info);
    return current < stored.int64Value() ? -1 : current > stored.int64Value() ? 1 : 0;
}

bool MXProcessingUtils::isVersionObsoleteOfProcessorIdentifier(const std::string& key, const Dictionary& result) {
    return compareVersionNumberForProcessorIdentifier(key, result) != 0;
}

bool MXProcessingUtils::isObsoleteProcessorIdentifier(const std::string& key, const Dictionary& result) {
    // No processor here judges its data obsolete beyond its version.
    return isVersionObsoleteOfProcessorIdentifier(key, result);
}

bool MXProcessingUtils::isInvalidDueToProcessingErrorForProcessorIdentifier(const std::string& key,
                                                                            const Dictionary& result) {
    return valueForKeyPath(result.get(key), kAnalyzeInfoErrorOccuredKey).boolValue();
}

std::vector<std::string> MXProcessingUtils::processorClassNamesThatNeedToBeAnalyzed(const Dictionary* stored,
                                                                                    TrackAttributes* track) {
    std::vector<std::string> names = allProcessorClassNames();
    if (stored) {
        for (const auto& [key, entry] : *stored) {
            if (isObsoleteProcessorIdentifier(key, *stored)) continue;
            if (const ClassInfo* info = processorClassForIdentifier(key)) std::erase(names, info->name());
        }
    }
    if (track) {
        const Value key = track->objectForKey("Key");
        if (key.isNumber() && key.int64Value() != -1) std::erase(names, std::string(kMXKeyDetector));
    }
    return names;
}

Dictionary MXProcessingUtils::infoDictionaryForTrack(TrackAttributes* track) {
    Dictionary info;
    if (!track) return info;
    const std::string name = track->name();
    if (!name.empty()) info.set("Name", Value(name));
    const Value artist = track->objectForKey("Artist");
    if (artist.isString()) info.set("Artist", artist);
    const Value duration = track->objectForKey("Duration");
    if (duration.isNumber()) {
        const double rounded = std::round(duration.doubleValue());
        if (rounded >= 1.0 && rounded < 2147483647.0) info.set("Duration", Value(static_cast<std::int32_t>(rounded)));
    }
    return info;
}

namespace {

Dictionary convertForSaving(const std::string& className, Dictionary entry) {
    if (className == kMXBPMDetector) return MXBPMDetector::convertAnalyzeInfoForSaving(std::move(entry));
    if (className == kMXWaveformProcessor) return MXWaveformProcessor::convertAnalyzeInfoForSaving(std::move(entry));
    if (className == kMXWaveformColorsProcessor)
        return MXWaveformColorsProcessor::convertAnalyzeInfoForSaving(std::move(entry));
    return entry;
}

std::optional<Dictionary> convertSaved(const std::string& className, Dictionary entry) {
    if (className == kMXBPMDetector) return MXBPMDetector::convertSavedAnalyzeInfo(std::move(entry));
    if (className == kMXWaveformProcessor) return MXWaveformProcessor::convertSavedAnalyzeInfo(std::move(entry));
    if (className == kMXWaveformColorsProcessor)
        return MXWaveformColorsProcessor::convertSavedAnalyzeInfo(std::move(entry));
    return entry;
}

}  // namespace

Dictionary MXProcessingUtils::convertProcessingResultForSaving(Dictionary result, TrackAttributes* track) {
    Dictionary converted;
    for (const auto& [key, entry] : result) {
        const ClassInfo* info = processorClassForIdentifier(key);
        if (info && entry.kind() == Value::Kind::Dictionary)
            converted.set(key, Value(convertForSaving(info->name(), entry.dictionaryValue())));
        else
            converted.set(key, entry);
    }
    converted.set("info", Value(infoDictionaryForTrack(track)));
    return converted;
}

Dictionary MXProcessingUtils::convertSavedProcessingResult(Dictionary result) {
    Dictionary converted;
    for (const auto& [key, entry] : result) {
        if (key == "info") continue;
        const ClassInfo* info = processorClassForIdentifier(key);
        if (!info) {
            converted.set(key, entry);  // kept as stored for a processor switched off here
            continue;
        }
        std::optional<Dictionary> loaded;
        if (entry.kind() == Value::Kind::Dictionary) loaded = convertSaved(info->name(), entry.dictionaryValue());
        if (!loaded) {
            log("Warning: dropping the unusable stored entry %@; it will be analysed again.", key);
            continue;
        }
        converted.set(key, Value(std::move(*loaded)));
    }
    return converted;
}

}  // namespace mixlo
