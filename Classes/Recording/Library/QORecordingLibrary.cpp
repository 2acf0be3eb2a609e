// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Recording/Library/QORecordingLibrary.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <filesystem>

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PathText.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"

namespace fs = std::filesystem;

namespace mixlo {

namespace {
constexpr std::array<const char*, 8> kRecordingExtensions = {"aif", "aiff", "aifc", "wav", "caf", "m4a", "mp3", "mov"};

bool isRecordingFile(const fs::path& path) {
    std::string ext = path.extension().string();
    if (ext.empty()) return false;
    ext.erase(0, 1);
    std::transform(ext.begin(), ext.end(), ext.begin(),
                   [](unsigned char c) { return static_cast<char>(std::tolower(c)); });
    return std::find(kRecordingExtensions.begin(), kRecordingExtensions.end(), ext) != kRecordingExtensions.end();
}

std::vector<std::string> readNames(const std::string& path) {
    std::vector<std::string> names;
    std::error_code ec;
    if (!fs::exists(path, ec)) return names;
    Value list = PropertyList::readFile(path);
    if (list.kind() != Value::Kind::Array) return names;
    for (const Value& v : list.arrayValue()) {
        if (v.kind() == Value::Kind::String) names.push_back(pathForStoredText(v.stringValue()));
    }
    return names;
}

std::string fileName(const std::string& path) { return fs::path(path).filename().string(); }
}  // namespace

MIXLO_DEFINE_CLASS(QORecordingLibrary, Object) {
    builder.property("recordings", std::function<Value(QORecordingLibrary&)>([](QORecordingLibrary& library) {
                         Array array;
                         for (const auto& r : library.recordings()) array.emplace_back(static_cast<Object*>(r.get()));
                         return Value(std::move(array));
                     }));
}

QORecordingLibrary& QORecordingLibrary::sharedLibrary() { return SharedInstance<QORecordingLibrary>::get(); }

std::string QORecordingLibrary::documentsFolder() { return AppFolders::documents(); }

std::string QORecordingLibrary::recordingsPlistPath() {
    return (fs::path(documentsFolder()) / ".quendra" / "Recordings.plist").string();
}

std::vector<Ref<QORecording>> QORecordingLibrary::recordings() {
    if (!m_cachedRecordings) m_cachedRecordings = recordingsFromRecordingsPlist();
    return *m_cachedRecordings;
}

void QORecordingLibrary::refresh() {
    if (!m_cachedRecordings) return;
    willChangeValueForKey("recordings");
    m_cachedRecordings.reset();
    didChangeValueForKey("recordings");
}

bool QORecordingLibrary::writeList(const std::vector<std::string>& names) {
    std::string path = recordingsPlistPath();
    std::error_code ec;
    fs::create_directories(fs::path(path).parent_path(), ec);
    Array array;
    // File names are bytes; the list keeps them in the stored form of paths.
    for (const auto& n : names) array.emplace_back(storedTextForPath(n));
    if (!PropertyList::writeFile(Value(std::move(array)), path, PropertyList::Format::XML)) {
        log("Error writing file: %@", path);
        return false;
    }
    return true;
}

void QORecordingLibrary::createRecordingsPlistIfNecessary() {
    std::string path = recordingsPlistPath();
    std::error_code ec;
    if (fs::exists(path, ec)) return;
    std::vector<std::string> names;
    for (const auto& r : recordingsFromRecordingsFolder()) names.push_back(fileName(r->path()));
    if (writeList(names)) log("Created %@", fileName(path));
}

void QORecordingLibrary::addRecordingWithPath(const std::string& path) {
    std::error_code ec;
    if (!fs::exists(path, ec)) return;
    // A list that is missing (or was unreadable and has been kept aside) counts as empty.
    std::vector<std::string> names = readNames(recordingsPlistPath());
    names.insert(names.begin(), fileName(path));
    writeList(names);
    refresh();
}

bool QORecordingLibrary::renameRecordingFromPath(const std::string& fromPath, const std::string& toPath) {
    std::error_code ec;
    if (!fs::exists(toPath, ec)) return true;
    std::vector<std::string> names = readNames(recordingsPlistPath());
    auto it = std::find(names.begin(), names.end(), fileName(fromPath));
    if (it == names.end()) {
        log("Error: recording not found in %@: %@", fileName(recordingsPlistPath()), fileName(fromPath));
        return false;
    }
    *it = fileName(toPath);
    if (!writeList(names)) return false;
    refresh();
    return true;
}

std::vector<Ref<QORecording>> QORecordingLibrary::recordingsFromRecordingsFolder() {
    std::vector<Ref<QORecording>> result;
    Ref<Recorder> recorder = modelRecorder_.lock();
    std::string inProgress =
        recorder && (recorder->isRecording() || recorder->isProcessing()) ? recorder->destinationPath() : "";
    std::error_code ec;
    for (const auto& entry : fs::directory_iterator(documentsFolder(), ec)) {
        if (!isRecordingFile(entry.path())) continue;
        std::string path = entry.path().string();
        if (!inProgress.empty() && path == inProgress) continue;
        result.push_back(make<QORecording>(path));
    }
    std::stable_sort(result.begin(), result.end(), [](const auto& a, const auto& b) { return a->compare(*b) < 0; });
    return result;
}

std::vector<Ref<QORecording>> QORecordingLibrary::recordingsFromRecordingsPlist() {
    std::vector<std::string> names = readNames(recordingsPlistPath());
    std::vector<Ref<QORecording>> result;
    std::vector<std::string> found;
    std::error_code ec;
    for (const auto& name : names) {
        fs::path path = fs::path(documentsFolder()) / name;
        if (!fs::exists(path, ec)) continue;
        result.push_back(make<QORecording>(path.string()));
        found.push_back(name);
    }
    if (found.size() < names.size()) writeList(found);
    return result;
}

}  // namespace mixlo
