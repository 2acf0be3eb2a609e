// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <gtest/gtest.h>
#include <sys/wait.h>

#include <filesystem>
#include <ostream>
#include <string>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/DataLibraries/MXCachedDataLibrary.h"
#include "Classes/DataLibraries/MXUserDataLibrary.h"
#include "Classes/Model/TrackAttributes.h"
#include "platform/runtime/Object.h"
#include "platform/runtime/PropertyList.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace mixlo {
inline void PrintTo(const Value& value, std::ostream* os) { *os << value.description(); }
}  // namespace mixlo

namespace mixlo::test {

// A track as the track model presents it: name, artist, duration and a persistent ID.
class TitledTrack : public Object, public TrackAttributes {
public:
    TitledTrack(std::string name, std::string artist, double duration, std::string persistentID = "PID-A")
        : name_(std::move(name)), persistentID_(std::move(persistentID)) {
        attributes.set("Artist", Value(std::move(artist)));
        attributes.set("Duration", Value(duration));
    }
    Value objectForKey(std::string_view key) override { return key == "Name" ? Value(name_) : attributes.get(key); }
    void setObject(const Value& value, std::string_view key) override { attributes.set(key, value); }
    Url URL() const override { return Url{"file:///music/" + name_ + ".flac"}; }
    Url videoURL() const override { return {}; }
    std::string persistentID() const override { return persistentID_; }
    std::string name() const override { return name_; }
    bool isSpotifyTrack() const override { return false; }
    Dictionary attributes;

private:
    std::string name_, persistentID_;
};

// plistutil's exit status converting `in` to `format` ("xml" or "bin") at `out`.
inline int plistutil(const std::string& in, const std::string& out, const char* format) {
    const pid_t pid = spawnProcess({"plistutil", "-i", in, "-o", out, "-f", format});
    if (pid < 0) return -1;
    const std::optional<int> status = waitForExit(pid, 30.0);
    return status && WIFEXITED(*status) ? WEXITSTATUS(*status) : -1;
}

// The file as plistutil converts it to XML, read back; nil (and a failure) when plistutil refuses it.
inline Value readThroughPlistutil(const std::string& path) {
    TempFolder scratch;
    const std::string xml = scratch / "converted.plist";
    EXPECT_EQ(plistutil(path, xml, "xml"), 0) << path;
    return PropertyList::readFile(xml);
}

// Writes XML property-list text to `path` in binary form through plistutil.
inline void writeThroughPlistutil(const std::string& xmlBody, const std::string& path) {
    TempFolder scratch;
    const std::string xml = scratch / "source.plist";
    writeTextFile(xml,
                  "<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<!DOCTYPE plist PUBLIC \"-//Apple//DTD PLIST 1.0//EN\" "
                  "\"http://www.apple.com/DTDs/PropertyList-1.0.dtd\">\n<plist version=\"1.0\">\n" +
                      xmlBody + "\n</plist>\n");
    std::filesystem::create_directories(std::filesystem::path(path).parent_path());
    ASSERT_EQ(plistutil(xml, path, "bin"), 0);
}

inline std::string dataFolderOf(const std::string& home) { return home + "/Documents/.quendra"; }

// Hands in the libraries as the shared ones for a test's life.
struct SharedLibraries {
    SharedLibraries(Ref<MXUserDataLibrary> user, Ref<MXCachedDataLibrary> cached = make<MXCachedDataLibrary>())
        : userData(std::move(user)), cachedData(std::move(cached)) {
        QOSingletonController::shared().registerSharedInstance(userData, MXUserDataLibrary::staticClassInfo());
        QOSingletonController::shared().registerSharedInstance(cachedData, MXCachedDataLibrary::staticClassInfo());
    }
    ~SharedLibraries() {
        QOSingletonController::shared().registerSharedInstance(nullptr, MXUserDataLibrary::staticClassInfo());
        QOSingletonController::shared().registerSharedInstance(nullptr, MXCachedDataLibrary::staticClassInfo());
    }
    Ref<MXUserDataLibrary> userData;
    Ref<MXCachedDataLibrary> cachedData;
};

}  // namespace mixlo::test
