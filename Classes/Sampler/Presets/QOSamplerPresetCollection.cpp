// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/QOSamplerPresetCollection.h"

#include <algorithm>
#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/LocalizedCompare.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

void logError(const std::error_code& ec, const std::string& path) {
    log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message() + ": " + path));
}

Array arrayOf(const std::vector<Ref<QOSamplerPreset>>& presets) { return Array(presets.begin(), presets.end()); }

}  // namespace

MIXLO_DEFINE_CLASS(QOSamplerPresetCollection, Object) {
    builder.mainThreadOnly();
    using C = QOSamplerPresetCollection;
    builder.property("path", [](C& c) { return Value(c.path()); });
    builder.property("isBuiltIn", &C::isBuiltIn);
    builder.property("presets", [](C& c) { return Value(arrayOf(c.presets())); });
    builder.property("enabledPresets", [](C& c) { return Value(arrayOf(c.enabledPresets())); }).dependsOn({"presets"});
}

QOSamplerPresetCollection::QOSamplerPresetCollection(const std::string& path, bool isBuiltIn) : isBuiltIn_(isBuiltIn) {
    std::error_code ec;
    const fs::path resolved = fs::canonical(path, ec);
    path_ = ec ? path : resolved.string();
}

const std::vector<Ref<QOSamplerPreset>>& QOSamplerPresetCollection::presets() {
    if (presets_) return *presets_;
    presets_.emplace();
    std::error_code ec;
    fs::create_directories(path_, ec);
    if (ec) logError(ec, path_);
    std::vector<std::string> names;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec))
        if (it->path().extension() == ".plist") names.push_back(it->path().filename().string());
    if (ec) logError(ec, path_);
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    for (const std::string& name : names) presets_->push_back(make<QOSamplerPreset>(name, this));
    return *presets_;
}

Ref<QOSamplerPreset> QOSamplerPresetCollection::addPresetWithCurrentConfiguration() {
    if (isBuiltIn_) return nullptr;
    presets();
    const std::optional<std::string> file = QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(
        (fs::path(path_) / (localizedString("Preset") + ".plist")).string(), true);
    if (!file) return nullptr;
    Ref<QOSamplerPreset> preset = make<QOSamplerPreset>(fs::path(*file).filename().string(), this);
    if (!preset->takeCurrentConfiguration()) return nullptr;
    const std::vector<std::size_t> at{presets_->size()};
    willChange(ChangeKind::Insertion, at, "presets");
    presets_->push_back(preset);
    didChange(ChangeKind::Insertion, at, "presets");
    return preset;
}

bool QOSamplerPresetCollection::deletePreset(QOSamplerPreset& preset) {
    if (isBuiltIn_ || !presets_) return false;
    const auto it = std::find_if(presets_->begin(), presets_->end(),
                                 [&](const Ref<QOSamplerPreset>& p) { return p.get() == &preset; });
    if (it == presets_->end()) return false;
    if (!QOAppUtilities::moveFileToTrash(preset.path())) return false;
    const std::vector<std::size_t> at{static_cast<std::size_t>(it - presets_->begin())};
    Ref<QOSamplerPreset> keep = *it;  // the caller's preset outlives the change
    willChange(ChangeKind::Removal, at, "presets");
    presets_->erase(presets_->begin() + static_cast<std::ptrdiff_t>(at[0]));
    didChange(ChangeKind::Removal, at, "presets");
    return true;
}

}  // namespace mixlo
