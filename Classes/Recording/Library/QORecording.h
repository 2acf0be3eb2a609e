// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <functional>
#include <string>

#include "Classes/Sampler/Presets/QOLibraryItem.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// One mix recording: an audio file in the documents folder.
class QORecording : public Object, public QOLibraryItem {
    MIXLO_OBJECT(QORecording)
public:
    static std::string localizedClassName();

    explicit QORecording(std::string path = {});

    // What loading a recording does: the track layer puts its file onto the
    // inactive deck through the song loader (it installs this at start).
    using LoadHandler = std::function<bool(const std::string& path)>;
    static void setLoadHandler(LoadHandler handler);

    std::string path() const override { return m_path; }
    // The file name without its extension.
    std::string name() const override;
    // Renames the file to a file-system-safe form of `name`; nothing happens
    // when that is its current name or another file has it.
    void setName(const std::string& name) override;
    // False for an empty name or one another file already has; no error object is made.
    bool validateName(std::string* name, Ref<Error>* error) const;
    bool validateName(const std::string& name) const override {
        std::string candidate = name;
        return validateName(&candidate, nullptr);
    }
    bool canLoad() const override { return true; }
    // Plays the recording on the inactive deck; false when the loader refuses.
    bool load() override;
    // Removes the file; the library drops it on its next read.
    bool deleteRecording();
    bool deleteItem() override { return deleteRecording(); }

    // Newer files first (whole seconds of modification time); equal when either cannot be read.
    int compare(const QORecording& other) const;
    bool isEqual(const Object* other) const;
    std::size_t hash() const;

private:
    std::string targetPathForName(const std::string& name) const;

    std::string m_path;
};

}  // namespace mixlo
