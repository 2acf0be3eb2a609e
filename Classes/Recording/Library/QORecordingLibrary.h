// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Model/Recorder.h"
#include "Classes/Recording/Library/QORecording.h"
#include "platform/runtime/Ref.h"

namespace mixlo {

// The mix recordings in the documents folder, in the order the list file
// "Documents/.quendra/Recordings.plist" keeps (an array of file names, newest first).
// Key-value observable key: "recordings". Main thread only.
class QORecordingLibrary : public Object {
    MIXLO_OBJECT(QORecordingLibrary)
public:
    static QORecordingLibrary& sharedLibrary();

    static std::string documentsFolder();
    static std::string recordingsPlistPath();

    // The cached list; built from the list file when none is cached.
    std::vector<Ref<QORecording>> recordings();
    // Drops the cache, telling observers of "recordings".
    void refresh();
    void createRecordingsPlistIfNecessary();
    // Puts the file name first in the list when the file exists. A missing list counts as empty.
    void addRecordingWithPath(const std::string& path);
    bool renameRecordingFromPath(const std::string& fromPath, const std::string& toPath);
    std::vector<Ref<QORecording>> recordingsFromRecordingsFolder();
    std::vector<Ref<QORecording>> recordingsFromRecordingsPlist();

    // The model's recorder, whose file in progress (while recording or
    // processing) the folder scan skips (not retained).
    void setModelRecorder(Recorder* recorder) { modelRecorder_ = recorder; }

private:
    bool writeList(const std::vector<std::string>& names);

    std::optional<std::vector<Ref<QORecording>>> m_cachedRecordings;
    WeakRef<Recorder> modelRecorder_;
};

}  // namespace mixlo
