// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/Library/QORecording.h"

#include <sys/stat.h>

#include <filesystem>
#include <functional>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Recording/Library/QORecordingLibrary.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/RunLoop.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace fs = std::filesystem;

namespace mixlo {

MIXLO_DEFINE_CLASS(QORecording, Object) {
    builder.property("path", &QORecording::path);
    builder.property("name", &QORecording::name, &QORecording::setName).dependsOn({"path"});
    builder.property("canLoad", &QORecording::canLoad);
}

std::string QORecording::localizedClassName() { return localizedString("Recording"); }

QORecording::QORecording(std::string path) : m_path(std::move(path)) {}

std::string QORecording::name() const { return fs::path(m_path).stem().string(); }

std::string QORecording::targetPathForName(const std::string& name) const {
    std::string file = QOAppUtilities::fileNameFromString(name).value_or("") + fs::path(m_path).extension().string();
    return (fs::path(m_path).parent_path() / file).string();
}

bool QORecording::validateName(std::string* name, Ref<Error>*) const {
    if (!name || name->empty()) return false;
    std::string target = targetPathForName(*name);
    std::error_code ec;
    return target == m_path || !fs::exists(target, ec);
}

void QORecording::setName(const std::string& name) {
    std::string target = targetPathForName(name);
    std::error_code ec;
    if (target == m_path || fs::exists(target, ec)) return;
    fs::rename(m_path, target, ec);
    if (!ec) {
        if (QORecordingLibrary::sharedLibrary().renameRecordingFromPath(m_path, target)) {
            setAndNotify(m_path, target, "path");
            return;
        }
        fs::rename(target, m_path, ec);  // the list could not record it: undo on disk
    }
    if (ec) log("Error: %@", ec.message());
}

namespace {
struct InstalledLoadHandler {
    QORecording::LoadHandler handler;
};
QORecording::LoadHandler& loadHandler() { return SharedInstance<InstalledLoadHandler>::get().handler; }
}  // namespace

void QORecording::setLoadHandler(LoadHandler handler) { loadHandler() = std::move(handler); }

bool QORecording::load() { return loadHandler() && loadHandler()(m_path); }

bool QORecording::deleteRecording() {
    if (!QOAppUtilities::moveFileToTrash(m_path)) return false;
    // Kept alive until the current event is handled; the list is re-read on the next pass.
    Ref<QORecording> self(this);
    RunLoop::main().dispatchAsync([self] { QORecordingLibrary::sharedLibrary().refresh(); });
    return true;
}

int QORecording::compare(const QORecording& other) const {
    struct stat a {};
    struct stat b {};
    if (stat(m_path.c_str(), &a) != 0 || stat(other.m_path.c_str(), &b) != 0) return 0;
    if (a.st_mtime == b.st_mtime) return 0;
    return a.st_mtime > b.st_mtime ? -1 : 1;
}

bool QORecording::isEqual(const Object* other) const {
    if (other == this) return true;
    const auto* recording = dynamic_cast<const QORecording*>(other);
    return recording && recording->m_path == m_path;
}

std::size_t QORecording::hash() const { return std::hash<std::string>{}(m_path) + 31; }

}  // namespace mixlo
