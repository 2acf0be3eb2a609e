// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Samples/QOSample.h"

#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Sampler/Samples/QOSampleCollection.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

MIXLO_DEFINE_CLASS(QOSample, Object) {
    builder.mainThreadOnly();
    using S = QOSample;
    builder.property("filename", [](S& s) { return Value(s.filename()); });
    builder.property("path", [](S& s) { return Value(s.path()); }).dependsOn({"filename"});
    builder
        .property(
            "name", [](S& s) { return Value(s.name()); },
            [](S& s, const Value& v) { s.setName(v.isString() ? v.stringValue() : std::string()); })
        .dependsOn({"filename"});
    builder.property("canLoad", [](S& s) { return Value(s.canLoad()); });
}

QOSample::QOSample(std::string filename, QOSampleCollection* inCollection)
    : collection_(inCollection), filename_(std::move(filename)) {}

Ref<QOSampleCollection> QOSample::collection() const { return collection_.lock(); }

std::string QOSample::path() const {
    Ref<QOSampleCollection> owner = collection();
    return owner ? owner->path() + "/" + filename_ : filename_;
}

std::string QOSample::name() const { return fs::path(filename_).stem().string(); }

std::string QOSample::localizedClassName() { return localizedString("Sample"); }

bool QOSample::isBuiltIn() const {
    Ref<QOSampleCollection> owner = collection();
    return !owner || owner->isBuiltIn();
}

std::optional<std::string> QOSample::renamedPath(const std::string& name) const {
    if (isBuiltIn() || name.empty()) return std::nullopt;
    // The sanitised name has no "/", so the file stays in its folder.
    const std::optional<std::string> file = QOAppUtilities::fileNameFromString(name);
    if (!file || file->empty()) return std::nullopt;
    return (fs::path(path()).parent_path() / (*file + fs::path(filename_).extension().string())).string();
}

bool QOSample::validateName(const std::string& name) const {
    const std::optional<std::string> target = renamedPath(name);
    if (!target) return false;
    std::error_code ec;
    return *target == path() || !fs::exists(*target, ec);
}

void QOSample::setName(const std::string& name) {
    const std::optional<std::string> target = renamedPath(name);
    std::error_code ec;
    if (!target || *target == path() || fs::exists(*target, ec)) return;
    const std::string oldPath = path();
    fs::rename(oldPath, *target, ec);
    if (ec) {
        log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message() + ": " + oldPath));
        return;
    }
    willChangeValueForKey("filename");
    filename_ = fs::path(*target).filename().string();
    didChangeValueForKey("filename");
    // Loaded pads follow the file.
    for (const Value& v : currentModel().sampler()->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        if (pad->filePath() == Value(storedTextForPath(oldPath))) pad->setFilePath(Value(storedTextForPath(*target)));
    }
}

bool QOSample::deleteItem() {
    Ref<QOSampleCollection> owner = collection();
    if (!owner || owner->isBuiltIn()) return false;
    if (!QOAppUtilities::moveFileToTrash(path())) return false;
    // Not at once: the caller may still be walking the collection's list.
    RunLoop::main().dispatchAsync([owner] { owner->refresh(); });
    return true;
}

}  // namespace mixlo
