// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstddef>
#include <string>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// One mix recording: an audio file in the documents folder.
class QORecording : public Object {
    MIXLO_OBJECT(QORecording)
public:
    static std::string localizedClassName();

    explicit QORecording(std::string path = {});

    const std::string& path() const { return m_path; }
    // The file name without its extension.
    std::string name() const;
    // Renames the file to a file-system-safe form of `name`; nothing happens
    // when that is its current name or another file has it.
    void setName(const std::string& name);
    // False for an empty name or one another file already has; no error object is made.
    bool validateName(std::string* name, Ref<Error>* error) const;
    bool canLoad() const { return true; }
    // Removes the file; the library drops it on its next read.
    bool deleteRecording();

    // Newer files first (whole seconds of modification time); equal when either cannot be read.
    int compare(const QORecording& other) const;
    bool isEqual(const Object* other) const;
    std::size_t hash() const;

private:
    std::string targetPathForName(const std::string& name) const;

    std::string m_path;
};

}  // namespace mixlo
