// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "Classes/Midi/Mappings/QOMidiControlMapping.h"
#include "Classes/Midi/Mappings/QOMidiMenuController.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

// The class operation of controller classes that only a built-in mapping file may select.
inline constexpr const char* kBuiltInOnlyClassOperation = "builtInOnly";

// Posted with the configuration as object after a save, a rename or a delete.
inline constexpr const char* kQOMIDIConfigurationsChanged = "QOMIDIConfigurationsChanged";
inline constexpr const char* kMidiMappingFileExtension = "mixloMidiMapping";

// The lists a save writes, as the device's processor and sender hold them.
struct QOMidiMappingLists {
    Array controls;
    Array disregardedControls;
    Array outputs;
};

// One mapping file: which endpoints and USB ids it is for, which
// controller-specific classes drive it, its input and output mappings and its
// options. Built-in files ("<resources>/MIDI Mappings") are read-only; user
// files lie directly in the documents folder. Files are read as XML or binary
// property lists and written as XML, atomically. Every value of a file is
// outside input: a file over 4 MiB, or with a list of more than 4096 entries,
// is refused whole (listed with no keys, never moved, never overwritten); a
// damaged user file is kept aside as "<name>.damaged". Main thread only.
class QOMidiConfiguration : public Object {
    MIXLO_OBJECT(QOMidiConfiguration)
public:
    static constexpr std::uint64_t kMaximumFileSize = 4u << 20;
    static constexpr std::size_t kMaximumListCount = 4096;
    static constexpr std::size_t kMaximumFileNameBytes = 200;

    QOMidiConfiguration() = default;

    // One configuration per path with the mapping-file extension, in order.
    static std::vector<Ref<QOMidiConfiguration>> configurationsForConfigFiles(const std::vector<std::string>& paths);
    // Reads the file at once; none unless the extension is "mixloMidiMapping".
    static Ref<QOMidiConfiguration> initWithConfigFile(const std::string& path);
    // A new configuration for a device without a compatible file.
    static Ref<QOMidiConfiguration> initWithDevice(std::string_view displayName, std::uint64_t usbId);
    static std::string builtInFolder();
    // The user-file path for a name: the documents folder (created when
    // missing), the name made file-system safe (no leading dots or spaces,
    // at most 200 bytes, "MIDI Mapping" when nothing is left) and the
    // extension. None when the path would leave the documents folder.
    static std::optional<std::string> configFileForName(std::string_view name);

    std::string name();
    void setName(std::string_view name);  // renames a user file
    // YES when the name may be used; else the error of the "MidiConfiguration" table's key.
    bool validateName(std::string_view name, Ref<Error>* error);
    // The path; for a configuration without one, the path a save would take.
    std::string configFile();
    bool isBuiltIn() const;
    bool isNew() const;
    // Refused files (too large, too many entries, unreadable) are never written.
    bool isRefused() const { return refused_; }
    std::int32_t schemeVersion();
    std::string configFileName() const;
    std::string endpointName() const { return endpointNames_.empty() ? std::string() : endpointNames_.front(); }
    const std::vector<std::string>& endpointNames() const { return endpointNames_; }
    const std::vector<std::int64_t>& USBIDs() const { return USBIDs_; }
    const std::string& customClassName() const { return customClassName_; }
    const std::string& uuid() const { return uuid_; }
    std::int32_t version() const { return version_; }
    std::string logoImageName();
    std::string supportWebsite();  // as the file gives it; the device checks it
    const Dictionary& userInfo();
    void setUserInfo(std::optional<Dictionary> userInfo);

    // The file's root dictionary, read on first use.
    const Dictionary& midiConfig();
    // New mappings from the file's "controls" and "outputs" lists; entries
    // that are no dictionaries are skipped with a warning.
    std::vector<Ref<QOMidiControlMapping>> controlMappings(std::string_view deviceName);
    std::vector<Ref<QOMidiOutputMapping>> outputMappings(std::string_view deviceName);
    Array disregardedControls();

    // The classes the file's "customClassName" selects: "<name>Processor"
    // and "<name>Sender" when registered subclasses of the bases, else the
    // bases; "<name>MenuController" when a registered QOMidiMenuController,
    // else none; "<name>HIDDefinition" when a registered subclass of
    // QOMidiHIDDefinition, else none. A name that selects nothing is warned about once.
    const ClassInfo* processorClass();
    const ClassInfo* senderClass();
    const ClassInfo* hidDefinitionClass() const;
    Ref<QOMidiMenuController> newMenuController();

    // Writes the file with the given lists; NO for built-in and refused files
    // and when the write fails (the old file is left as it was).
    bool save(const QOMidiMappingLists& lists);
    // The root dictionary a save with these lists writes: the file as read,
    // with the keys this class owns set or removed.
    Dictionary propertyListForSaving(const QOMidiMappingLists& lists);
    bool deleteConfiguration();

    bool isEqual(const QOMidiConfiguration& other) const;
    std::size_t hash() const;
    Ref<QOMidiConfiguration> copy();
    std::string description() const override;

private:
    void readFile();
    void readKeys();
    const ClassInfo* customClass(std::string_view suffix, std::string_view baseName);

    std::string configFile_;
    std::optional<Dictionary> midiConfig_;
    std::optional<std::string> name_;
    std::vector<std::string> endpointNames_;
    std::vector<std::int64_t> USBIDs_;
    std::string customClassName_;
    std::optional<Dictionary> userInfo_;
    std::string uuid_;
    std::int32_t version_ = 0;
    bool refused_ = false;
    bool unreadable_ = false;  // the last read failed: scheme version 1
    bool classWarningLogged_ = false;
};

}  // namespace mixlo
