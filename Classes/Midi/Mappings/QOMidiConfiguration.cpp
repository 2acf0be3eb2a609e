// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/Midi/Mappings/MidiFileValues.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/ClassRegistry.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace fs = std::filesystem;

namespace mixlo {

namespace {

// The program name written as the file's "editor", with the version.
constexpr const char* kEditorProgramName = "MixloApp";

enum class ReadResult { Read, Missing, Refused, Damaged };

// Reads a regular file of at most kMaximumFileSize bytes. The size is
// checked before reading and again while reading, and nothing but a regular
// file is opened for reading, so neither a huge file nor a FIFO can stall or
// exhaust the reader.
ReadResult readBoundedFile(const std::string& path, Data& out, std::string& reason) {
    const int fd = ::open(path.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
    if (fd < 0) {
        if (errno == ENOENT) return ReadResult::Missing;
        reason = std::strerror(errno);
        return ReadResult::Refused;
    }
    struct Closer {
        int fd;
        ~Closer() { ::close(fd); }
    } closer{fd};
    struct stat st {};
    if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
        reason = "not a regular file";
        return ReadResult::Refused;
    }
    const std::uint64_t limit = QOMidiConfiguration::kMaximumFileSize;
    if (static_cast<std::uint64_t>(st.st_size) > limit) {
        reason = format("larger than %d bytes", static_cast<std::int64_t>(limit));
        return ReadResult::Refused;
    }
    out.resize(static_cast<std::size_t>(st.st_size) + 1);
    std::size_t filled = 0;
    while (true) {
        if (filled == out.size()) {
            if (out.size() > limit) {
                reason = format("larger than %d bytes", static_cast<std::int64_t>(limit));
                return ReadResult::Refused;
            }
            out.resize(std::min<std::size_t>(out.size() * 2, limit + 1));
        }
        const ssize_t n = ::read(fd, out.data() + filled, out.size() - filled);
        if (n < 0) {
            if (errno == EINTR) continue;
            reason = std::strerror(errno);
            return ReadResult::Refused;
        }
        if (n == 0) break;
        filled += static_cast<std::size_t>(n);
    }
    out.resize(filled);
    return ReadResult::Read;
}

// The longest list anywhere in the value, without recursion.
std::size_t longestList(const Value& root) {
    std::size_t longest = 0;
    std::vector<const Value*> pending{&root};
    while (!pending.empty()) {
        const Value* v = pending.back();
        pending.pop_back();
        if (v->kind() == Value::Kind::Array) {
            longest = std::max(longest, v->arrayValue().size());
            for (const auto& e : v->arrayValue()) pending.push_back(&e);
        } else if (v->kind() == Value::Kind::Dictionary) {
            for (const auto& [key, e] : v->dictionaryValue()) pending.push_back(&e);
        }
    }
    return longest;
}

// A prefix of at most `bytes` bytes that does not cut a UTF-8 sequence.
std::string cutAtUtf8Boundary(const std::string& s, std::size_t bytes) {
    if (s.size() <= bytes) return s;
    std::size_t end = bytes;
    while (end > 0 && (static_cast<unsigned char>(s[end]) & 0xC0) == 0x80) --end;
    return s.substr(0, end);
}

bool isInFolder(const std::string& filePath, const std::string& folder) {
    const std::string path = fs::path(filePath).lexically_normal().string();
    const std::string prefix = fs::path(folder).lexically_normal().string();
    return !prefix.empty() && path.size() > prefix.size() && path.compare(0, prefix.size(), prefix) == 0 &&
           (prefix.back() == '/' || path[prefix.size()] == '/');
}

const Dictionary& emptyDictionary() {
    static const Dictionary empty;
    return empty;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOMidiConfiguration, Object) {
    using C = QOMidiConfiguration;
    builder
        .property(
            "name", [](C& c) { return Value(c.name()); }, [](C& c, const Value& v) { c.setName(v.stringValue()); })
        .property("configFile", [](C& c) { return Value(c.configFile()); })
        .property("isBuiltIn", [](C& c) { return Value(c.isBuiltIn()); })
        .property("isNew", [](C& c) { return Value(c.isNew()); })
        .property("endpointName", [](C& c) { return Value(c.endpointName()); })
        .property("customClassName", [](C& c) { return Value(c.customClassName()); })
        .property("uuid", [](C& c) { return Value(c.uuid()); })
        .property("version", [](C& c) { return Value(c.version()); });
}

std::vector<Ref<QOMidiConfiguration>> QOMidiConfiguration::configurationsForConfigFiles(
    const std::vector<std::string>& paths) {
    std::vector<Ref<QOMidiConfiguration>> out;
    for (const auto& path : paths) {
        if (auto c = initWithConfigFile(path)) out.push_back(std::move(c));
    }
    return out;
}

Ref<QOMidiConfiguration> QOMidiConfiguration::initWithConfigFile(const std::string& path) {
    if (fs::path(path).extension().string() != std::string(".") + kMidiMappingFileExtension) return nullptr;
    auto c = make<QOMidiConfiguration>();
    c->configFile_ = path;
    c->readFile();
    c->readKeys();
    if ((c->uuid_.empty() || !c->midiConfig().contains("version")) && c->isBuiltIn()) {
        log("Warning: built-in MIDI configuration without UUID or version: %@", path);
    }
    return c;
}

Ref<QOMidiConfiguration> QOMidiConfiguration::initWithDevice(std::string_view displayName, std::uint64_t usbId) {
    auto c = make<QOMidiConfiguration>();
    c->midiConfig_ = Dictionary();
    c->endpointNames_ = {std::string(displayName)};
    // A 32-bit id counts when it is above 0 as a signed number; a wider one
    // (behind a multiplexer) when it fits the file's signed 64-bit numbers.
    const bool kept = usbId <= 0xFFFFFFFFu ? static_cast<std::int32_t>(usbId) > 0
                                           : usbId <= static_cast<std::uint64_t>(INT64_MAX);
    if (kept) c->USBIDs_ = {static_cast<std::int64_t>(usbId)};
    return c;
}

std::string QOMidiConfiguration::builtInFolder() { return resourcesFolder() + "/MIDI Mappings"; }

void QOMidiConfiguration::readFile() {
    midiConfig_ = Dictionary();
    unreadable_ = false;
    if (configFile_.empty()) return;
    Data bytes;
    std::string reason;
    const ReadResult result = readBoundedFile(configFile_, bytes, reason);
    if (result == ReadResult::Missing) return;
    if (result == ReadResult::Refused) {
        refused_ = true;
        unreadable_ = true;
        log("Error: Invalid MIDI configuration: %@ (%@); the file is left as it is", configFile_, reason);
        return;
    }
    Ref<Error> error;
    const Value root = PropertyList::fromData(bytes, &error);
    if (root.kind() == Value::Kind::Dictionary) {
        const std::size_t longest = longestList(root);
        if (longest > kMaximumListCount) {
            refused_ = true;
            unreadable_ = true;
            log("Error: Invalid MIDI configuration: %@ (a list of %d entries; at most %d are read); the file is left "
                "as it is",
                configFile_, static_cast<std::int64_t>(longest), static_cast<std::int64_t>(kMaximumListCount));
            return;
        }
        midiConfig_ = root.dictionaryValue();
        return;
    }
    unreadable_ = true;
    reason = error ? error->localizedDescription() : "the root is no dictionary";
    if (isBuiltIn()) {
        log("Error: Invalid MIDI configuration: %@ (%@)", configFile_, reason);
        return;
    }
    // A damaged user file is kept aside with its bytes, so that no save overwrites it unread.
    const std::string aside = moveAsideDamagedFile(configFile_);
    if (aside.empty()) {
        refused_ = true;
        log("Error: Invalid MIDI configuration: %@ (%@); it could not be kept aside and is left as it is", configFile_,
            reason);
    } else {
        log("Error: Invalid MIDI configuration: %@ (%@); kept aside as %@", configFile_, reason, aside);
    }
}

void QOMidiConfiguration::readKeys() {
    const Dictionary& d = midiConfig();
    endpointNames_.clear();
    const Value names = d.get("endpointName");
    if (names.isString()) {
        endpointNames_.push_back(names.stringValue());
    } else if (names.kind() == Value::Kind::Array) {
        for (const auto& n : names.arrayValue()) {
            if (n.isString()) endpointNames_.push_back(n.stringValue());
        }
    }
    USBIDs_.clear();
    const Value ids = d.get("USBID");
    auto addId = [this](const Value& v) {
        if (v.kind() == Value::Kind::Int32 || v.kind() == Value::Kind::Int64) USBIDs_.push_back(v.int64Value());
    };
    if (ids.kind() == Value::Kind::Array) {
        for (const auto& id : ids.arrayValue()) addId(id);
    } else {
        addId(ids);
    }
    const Value custom = d.get("customClassName");
    customClassName_ = custom.isString() ? custom.stringValue() : std::string();
    const Value uuid = d.get("uuid");
    uuid_ = uuid.isString() ? uuid.stringValue() : std::string();
    version_ = midiFileInteger(d.get("version")).value_or(0);
    const Value info = d.get("userInfo");
    userInfo_ = info.kind() == Value::Kind::Dictionary ? std::optional<Dictionary>(info.dictionaryValue())
                                                       : std::nullopt;
}

const Dictionary& QOMidiConfiguration::midiConfig() {
    if (!midiConfig_) readFile();
    return *midiConfig_;
}

std::optional<std::string> QOMidiConfiguration::configFileForName(std::string_view name) {
    const std::string documents = AppFolders::documents();
    QOAppUtilities::createFolderIfItDoesNotExist(documents);
    std::string safe = QOAppUtilities::fileNameFromString(name).value_or("");
    const auto start = safe.find_first_not_of(". ");
    safe = start == std::string::npos ? std::string() : safe.substr(start);
    safe = cutAtUtf8Boundary(safe, kMaximumFileNameBytes);
    if (safe.empty()) safe = "MIDI Mapping";
    const fs::path path = fs::path(documents) / (safe + "." + kMidiMappingFileExtension);
    // The name can hold no separator any more; the check keeps it that way.
    if (path.parent_path().lexically_normal() != fs::path(documents).lexically_normal()) return std::nullopt;
    return path.string();
}

std::string QOMidiConfiguration::name() {
    if (name_) return *name_;
    const Value fileName = midiConfig().get("name");
    std::string n;
    if (fileName.isString() && !fileName.stringValue().empty()) {
        n = fileName.stringValue();
    } else if (!configFile_.empty()) {
        n = configFileName();
    } else {
        n = endpointName();
        const auto first = n.find_first_not_of(" \t\r\n");
        const auto last = n.find_last_not_of(" \t\r\n");
        n = first == std::string::npos ? std::string() : n.substr(first, last - first + 1);
    }
    name_ = n;
    return n;
}

void QOMidiConfiguration::setName(std::string_view name) {
    if (configFile_.empty() || isBuiltIn() || !fs::exists(configFile_)) {
        name_ = std::string(name);
        return;
    }
    const auto path = configFileForName(name);
    if (!path || *path == configFile_ || fs::exists(*path)) return;
    std::error_code ec;
    fs::rename(configFile_, *path, ec);
    if (ec) return;
    configFile_ = *path;
    name_.reset();
    NotificationCenter::defaultCenter().post(kQOMIDIConfigurationsChanged, this);
}

bool QOMidiConfiguration::validateName(std::string_view name, Ref<Error>* error) {
    std::string key;
    if (name.empty()) {
        key = "midiConfigurationInvalidNameError";
    } else if (const auto path = configFileForName(name); path && *path != configFile_ && fs::exists(*path)) {
        key = "midiConfigurationNameExistsError";
    }
    if (key.empty()) return true;
    if (error) *error = Error::make("mixlo", 0, localizedString(key, "MidiConfiguration"));
    return false;
}

std::string QOMidiConfiguration::configFile() {
    if (!configFile_.empty()) return configFile_;
    const auto path = configFileForName(name());
    if (!path) return {};
    return QOAppUtilities::fileNameWithAppenededSuffixIfItAlreadyExists(*path).value_or("");
}

bool QOMidiConfiguration::isBuiltIn() const { return !configFile_.empty() && isInFolder(configFile_, builtInFolder()); }

bool QOMidiConfiguration::isNew() const {
    std::error_code ec;
    return configFile_.empty() || !fs::exists(configFile_, ec);
}

std::int32_t QOMidiConfiguration::schemeVersion() {
    const Dictionary& d = midiConfig();
    if (isNew() || unreadable_) return 1;
    return midiFileInteger(d.get("schemeVersion")).value_or(0);
}

std::string QOMidiConfiguration::configFileName() const {
    return configFile_.empty() ? std::string() : fs::path(configFile_).stem().string();
}

std::string QOMidiConfiguration::logoImageName() {
    const Value v = midiConfig().get("logoImage");
    return v.isString() ? v.stringValue() : std::string();
}

std::string QOMidiConfiguration::supportWebsite() {
    const Value v = midiConfig().get("supportWebsite");
    return v.isString() ? v.stringValue() : std::string();
}

const Dictionary& QOMidiConfiguration::userInfo() { return userInfo_ ? *userInfo_ : emptyDictionary(); }

void QOMidiConfiguration::setUserInfo(std::optional<Dictionary> userInfo) { userInfo_ = std::move(userInfo); }

namespace {

// Every dictionary entry of one of the file's lists, made into a mapping; other
// entries are skipped with one warning per list.
template <typename Mapping>
std::vector<Ref<Mapping>> mappingsFromList(const Value& list, std::string_view deviceName, const std::string& entryName,
                                           const std::string& configFile) {
    std::vector<Ref<Mapping>> out;
    QOMidiMappingReadLog readLog;
    for (const auto& entry : list.kind() == Value::Kind::Array ? list.arrayValue() : Array{}) {
        if (entry.kind() != Value::Kind::Dictionary) {
            readLog.warnOnce(format("Warning: %@ entry of %@ is no dictionary and is skipped", entryName, configFile));
            continue;
        }
        out.push_back(Mapping::initWithPropertyList(entry.dictionaryValue(), deviceName, &readLog));
    }
    return out;
}

}  // namespace

std::vector<Ref<QOMidiControlMapping>> QOMidiConfiguration::controlMappings(std::string_view deviceName) {
    return mappingsFromList<QOMidiControlMapping>(midiConfig().get("controls"), deviceName, "a \"controls\"",
                                                  configFile_);
}

std::vector<Ref<QOMidiOutputMapping>> QOMidiConfiguration::outputMappings(std::string_view deviceName) {
    return mappingsFromList<QOMidiOutputMapping>(midiConfig().get("outputs"), deviceName, "an \"outputs\"",
                                                 configFile_);
}

Array QOMidiConfiguration::disregardedControls() {
    const Value list = midiConfig().get("disregardedControls");
    return list.kind() == Value::Kind::Array ? list.arrayValue() : Array{};
}

const ClassInfo* QOMidiConfiguration::customClass(std::string_view suffix, std::string_view baseName) {
    const ClassRegistry& registry = ClassRegistry::shared();
    const ClassInfo* base = registry.classNamed(baseName);
    if (customClassName_.empty()) return base;
    const std::string name = customClassName_ + std::string(suffix);
    // Classes that write to a controller's firmware serve only the files shipped with the program.
    const bool builtIn = isBuiltIn();
    const auto usable = [&registry, builtIn](const std::string& className) -> const ClassInfo* {
        const ClassInfo* info = registry.classNamed(className);
        return info && !builtIn && info->classOperation(kBuiltInOnlyClassOperation) ? nullptr : info;
    };
    const ClassInfo* named = usable(name);
    if (named && base && named->isSubclassOf(*base)) return named;
    const bool anyNamed = usable(customClassName_ + "Processor") || usable(customClassName_ + "Sender") ||
                          usable(customClassName_ + "HIDDefinition") || usable(customClassName_ + "MenuController");
    if ((named || !anyNamed) && !classWarningLogged_) {
        classWarningLogged_ = true;
        if (named) {
            log("Warning: %@ in %@ is no %@; the base class is used", name, configFile_, std::string(baseName));
        } else {
            log("Warning: no class of the custom class name \"%@\" in %@; the base classes are used", customClassName_,
                configFile_);
        }
    }
    return base;
}

const ClassInfo* QOMidiConfiguration::processorClass() { return customClass("Processor", "QOMidiPacketProcessor"); }

const ClassInfo* QOMidiConfiguration::senderClass() { return customClass("Sender", "QOMidiPacketSender"); }

const ClassInfo* QOMidiConfiguration::hidDefinitionClass() const {
    if (customClassName_.empty()) return nullptr;
    const ClassRegistry& registry = ClassRegistry::shared();
    // The base declares no reports: only a model's own definition counts.
    const ClassInfo* base = registry.classNamed("QOMidiHIDDefinition");
    const ClassInfo* named = registry.classNamed(customClassName_ + "HIDDefinition");
    return named && base && named != base && named->isSubclassOf(*base) ? named : nullptr;
}

Ref<QOMidiMenuController> QOMidiConfiguration::newMenuController() {
    if (customClassName_.empty()) return nullptr;
    const ClassInfo* info = customClass("MenuController", "QOMidiMenuController");
    if (!info || info == &QOMidiMenuController::staticClassInfo()) return nullptr;
    Ref<Object> object = info->create();
    return Ref<QOMidiMenuController>(dynamic_cast<QOMidiMenuController*>(object.get()));
}

bool QOMidiConfiguration::save(const QOMidiMappingLists& lists) {
    if (isBuiltIn()) return false;
    const std::string path = configFile();
    if (refused_) {
        log("Failed to write MIDI configuration: %@ (the file was refused when read and is left as it is)", path);
        return false;
    }
    if (path.empty()) {
        log("Failed to write MIDI configuration: %@", name());
        return false;
    }
    Dictionary d = propertyListForSaving(lists);
    Ref<Error> error;
    if (!PropertyList::writeFile(Value(std::move(d)), path, PropertyList::Format::XML, &error)) {
        log("Failed to write MIDI configuration: %@ (%@)", path,
            error ? error->localizedDescription() : std::string("unknown error"));
        return false;
    }
    if (configFile_.empty()) {
        configFile_ = path;
        QOAppUtilities::hideFileExtensionAtPath(path);
    }
    name_.reset();
    midiConfig_.reset();
    NotificationCenter::defaultCenter().post(kQOMIDIConfigurationsChanged, this);
    return true;
}

Dictionary QOMidiConfiguration::propertyListForSaving(const QOMidiMappingLists& lists) {
    Dictionary d = midiConfig();
    d.set("schemeVersion", std::int32_t{1});
    d.set("editor", std::string(kEditorProgramName) + "-" + QOAppUtilities::appVersion());
    auto setList = [&d](std::string_view key, const auto& items, auto toValue) {
        if (items.empty()) {
            d.remove(key);
        } else if (items.size() == 1) {
            d.set(key, toValue(items.front()));
        } else {
            Array a;
            for (const auto& i : items) a.push_back(toValue(i));
            d.set(key, Value(std::move(a)));
        }
    };
    setList("endpointName", endpointNames_, [](const std::string& s) { return Value(s); });
    setList("USBID", USBIDs_, [](std::int64_t v) {
        return v >= INT32_MIN && v <= INT32_MAX ? Value(static_cast<std::int32_t>(v)) : Value(v);
    });
    auto setString = [&d](std::string_view key, const std::string& s) {
        if (s.empty()) {
            d.remove(key);
        } else {
            d.set(key, s);
        }
    };
    setString("customClassName", customClassName_);
    setString("uuid", uuid_);
    // The whole version: the newer-file offer compares versions above 255 too.
    if (version_ >= 0) {
        d.set("version", version_);
    } else {
        d.remove("version");
    }
    auto setArray = [&d](std::string_view key, const Array& a) {
        if (a.empty()) {
            d.remove(key);
        } else {
            d.set(key, Value(a));
        }
    };
    setArray("controls", lists.controls);
    setArray("disregardedControls", lists.disregardedControls);
    setArray("outputs", lists.outputs);
    if (userInfo_) {
        d.set("userInfo", Value(*userInfo_));
    } else {
        d.remove("userInfo");
    }
    return d;
}

bool QOMidiConfiguration::deleteConfiguration() {
    if (configFile_.empty() || isBuiltIn()) return false;
    std::error_code ec;
    if (!fs::remove(configFile_, ec) || ec) {
        log("Error: could not delete configuration file.");
        return false;
    }
    name_.reset();
    configFile_.clear();
    midiConfig_.reset();
    NotificationCenter::defaultCenter().post(kQOMIDIConfigurationsChanged, this);
    return true;
}

bool QOMidiConfiguration::isEqual(const QOMidiConfiguration& other) const {
    if (this == &other) return true;
    return configFile_ == other.configFile_ && endpointNames_ == other.endpointNames_ && USBIDs_ == other.USBIDs_ &&
           userInfo_ == other.userInfo_ && uuid_ == other.uuid_ && version_ == other.version_;
}

std::size_t QOMidiConfiguration::hash() const {
    std::size_t h = 1;
    h = h * 31 + std::hash<std::string>{}(configFile_);
    h = h * 31 + std::hash<std::string>{}(uuid_);
    h = h * 31 + static_cast<std::size_t>(version_);
    return h;
}

Ref<QOMidiConfiguration> QOMidiConfiguration::copy() {
    auto c = make<QOMidiConfiguration>();
    c->midiConfig_ = midiConfig();
    c->name_ = name();
    c->endpointNames_ = endpointNames_;
    c->USBIDs_ = USBIDs_;
    c->customClassName_ = customClassName_;
    c->userInfo_ = userInfo_;
    c->uuid_ = uuid_;
    c->version_ = version_;
    return c;
}

std::string QOMidiConfiguration::description() const {
    const char* kind = isBuiltIn() ? "built-in" : isNew() ? "new" : "user-defined";
    return format("%@ (%@, %@)", Object::description(), kind, configFile_);
}

}  // namespace mixlo
