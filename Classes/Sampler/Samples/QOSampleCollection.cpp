// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Samples/QOSampleCollection.h"

#include <algorithm>
#include <filesystem>
#include <set>

#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "Classes/Sampler/Presets/BuiltInName.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/LocalizedCompare.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

std::string resolved(const std::string& path) {
    std::error_code ec;
    const fs::path canonical = fs::canonical(path, ec);
    return ec ? path : canonical.string();
}

}  // namespace

MIXLO_DEFINE_CLASS(QOSampleCollection, Object) {
    builder.mainThreadOnly();
    using C = QOSampleCollection;
    builder.property("path", [](C& c) { return Value(c.path()); });
    builder.property("isBuiltIn", &C::isBuiltIn);
    builder.property("name", [](C& c) { return Value(c.name()); });
    builder.property("samples", [](C& c) { return Value(Array(c.samples().begin(), c.samples().end())); });
}

QOSampleCollection::QOSampleCollection(const std::string& path, bool isBuiltIn)
    : path_(resolved(path)), isBuiltIn_(isBuiltIn) {}

bool QOSampleCollection::isAudioFileName(const std::string& name) {
    std::string extension = fs::path(name).extension().string();
    std::transform(extension.begin(), extension.end(), extension.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    static const std::set<std::string> kAudio{".aif", ".aiff", ".aifc", ".wav", ".caf", ".m4a", ".mp3", ".mov"};
    return kAudio.count(extension) > 0;
}

std::string QOSampleCollection::name() const {
    if (path_ == resolved(AppFolders::documents())) return localizedString("My Samples");
    const std::string last = fs::path(path_).filename().string();
    // A pack's folder leads with the number that orders the packs.
    return isBuiltIn_ ? builtInDisplayName(last) : last;
}

const std::vector<Ref<QOSample>>& QOSampleCollection::samples() {
    if (samples_) return *samples_;
    samples_.emplace();
    // Mix recordings and the file being recorded live beside the samples but are not samples.
    std::set<std::string> excluded;
    for (const Ref<QORecording>& recording : QORecordingLibrary::sharedLibrary().recordings())
        excluded.insert(fs::path(recording->path()).filename().string());
    const std::string recording = currentModel().recorder()->destinationPath();
    if (!recording.empty()) excluded.insert(fs::path(recording).filename().string());

    std::vector<std::string> names;
    std::error_code ec;
    for (fs::directory_iterator it(path_, ec), end; !ec && it != end; it.increment(ec)) {
        const std::string name = it->path().filename().string();
        if (isAudioFileName(name) && !excluded.count(name)) names.push_back(name);
    }
    if (ec) log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message() + ": " + path_));
    std::sort(names.begin(), names.end(),
              [](const std::string& a, const std::string& b) { return localizedStandardCompare(a, b) < 0; });
    for (const std::string& name : names) samples_->push_back(make<QOSample>(name, this));
    return *samples_;
}

void QOSampleCollection::refresh() {
    if (isBuiltIn_ || !samples_) return;
    willChangeValueForKey("samples");
    samples_.reset();
    didChangeValueForKey("samples");
}

}  // namespace mixlo
