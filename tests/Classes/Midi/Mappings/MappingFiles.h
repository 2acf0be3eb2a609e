// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <spawn.h>
#include <sys/wait.h>

#include <string>

#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "platform/runtime/PropertyList.h"

extern char** environ;

namespace mixlo::test {

// Runs plistutil without a shell; its exit status, or −1 when it could not start.
inline int runPlistutil(std::string in, std::string out, std::string format) {
    char* argv[] = {
        const_cast<char*>("plistutil"), const_cast<char*>("-i"), in.data(), const_cast<char*>("-o"), out.data(),
        const_cast<char*>("-f"),        format.data(),           nullptr};
    pid_t pid = 0;
    if (posix_spawnp(&pid, "plistutil", nullptr, nullptr, argv, environ) != 0) return -1;
    int status = 0;
    waitpid(pid, &status, 0);
    return WIFEXITED(status) ? WEXITSTATUS(status) : -1;
}

// Writes a mapping file as XML, or as XML turned binary by plistutil.
inline void writeMappingFile(const Dictionary& root, const std::string& path, PropertyList::Format format) {
    if (format == PropertyList::Format::XML) {
        PropertyList::writeFile(Value(root), path, PropertyList::Format::XML);
        return;
    }
    const std::string xml = path + ".source.xml";
    PropertyList::writeFile(Value(root), xml, PropertyList::Format::XML);
    runPlistutil(xml, path, "bin");
    std::remove(xml.c_str());
}

// The lists a device would save: every entry read and written back.
inline QOMidiMappingLists listsOf(QOMidiConfiguration& c) {
    QOMidiMappingLists lists;
    for (const auto& m : c.controlMappings("Test Controller")) lists.controls.push_back(Value(m->propertyList()));
    for (const auto& m : c.outputMappings("Test Controller")) lists.outputs.push_back(Value(m->propertyList()));
    lists.disregardedControls = c.disregardedControls();
    return lists;
}

}  // namespace mixlo::test
