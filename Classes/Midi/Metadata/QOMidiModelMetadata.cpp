// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Metadata/QOMidiModelMetadata.h"

#include <filesystem>
#include <map>

#include "Classes/Model/MXModelViewUtilities.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace {

Value optionalString(const std::optional<std::string>& s) { return s ? Value(*s) : Value(); }

// The tables read, by file path: a run keeps its table, and a run whose
// resources folder changes (tests) reads the new one. Main thread only.
struct MetadataTables {
    std::map<std::string, Dictionary, std::less<>> byPath;
};
std::map<std::string, Dictionary, std::less<>>& tables() { return SharedInstance<MetadataTables>::get().byPath; }

// The table, read from the resources when it has not been yet; null while
// the file is missing or cannot be read (the next call tries again).
const Dictionary* metadataTable() {
    const std::string path = resourcesFolder() + "/" + QOMidiModelMetadata::kFileName;
    if (auto it = tables().find(path); it != tables().end()) return &it->second;
    std::error_code ec;
    if (!std::filesystem::is_regular_file(path, ec)) {
        log("Warning: MidiModelMetadata.plist missing");
        return nullptr;
    }
    // A shipped resource: read as it stands, never moved aside.
    Data bytes;
    Ref<Error> error;
    Value root = readWholeFile(path, bytes, &error) ? PropertyList::fromData(bytes, &error) : Value();
    if (root.kind() != Value::Kind::Dictionary) {
        log("Error: cannot read %@: %@", path,
            error ? error->localizedDescription() : std::string("the root is not a dictionary"));
        return nullptr;
    }
    return &tables().emplace(path, root.dictionaryValue()).first->second;
}

}  // namespace

MIXLO_DEFINE_CLASS(QOMidiModelMetadata, Object) {
    using M = QOMidiModelMetadata;
    builder.mainThreadOnly()
        .property("metadata", [](M& m) { return Value(m.metadata()); })
        .property("keyPathIdentifier", [](M& m) { return optionalString(m.keyPathIdentifier()); })
        .property("controlType", [](M& m) { return optionalString(m.controlType()); })
        .property("modelStateKeyPath", [](M& m) { return optionalString(m.modelStateKeyPath()); })
        .property("modelValueKeyPath", [](M& m) { return optionalString(m.modelValueKeyPath()); })
        .property("modelStateIsFlipped", [](M& m) { return Value(m.modelStateIsFlipped()); })
        .property("modelValueIsFlipped", [](M& m) { return Value(m.modelValueIsFlipped()); });
}

QOMidiModelMetadata::QOMidiModelMetadata(Dictionary metadata, std::optional<std::string> keyPathIdentifier)
    : metadata_(std::move(metadata)), identifier_(std::move(keyPathIdentifier)) {}

Ref<QOMidiModelMetadata> QOMidiModelMetadata::metadataForMidiModelKeyPath(std::string_view keyPath) {
    const Dictionary* entries = metadataTable();
    if (!entries) return nullptr;
    std::optional<std::string> identifier;
    const std::string anonymous = MXModelViewUtilities::anonymousKeyPathForKeyPath(keyPath, &identifier);
    const Value* entry = entries->find(anonymous);
    if (!entry || entry->kind() != Value::Kind::Dictionary) return nullptr;
    return make<QOMidiModelMetadata>(entry->dictionaryValue(), std::move(identifier));
}

std::optional<std::string> QOMidiModelMetadata::stateKeyPathForBinding(std::string_view actionKeyPath, bool blend) {
    Ref<QOMidiModelMetadata> metadata = metadataForMidiModelKeyPath(actionKeyPath);
    if (!metadata) return std::nullopt;
    if (blend)
        if (auto value = metadata->modelValueKeyPath()) return value;
    return metadata->modelStateKeyPath();
}

bool QOMidiModelMetadata::stateIsFlippedForBinding(std::string_view actionKeyPath, bool blend) {
    Ref<QOMidiModelMetadata> metadata = metadataForMidiModelKeyPath(actionKeyPath);
    if (!metadata) return false;
    if (blend && metadata->modelValueKeyPath()) return metadata->modelValueIsFlipped();
    return metadata->modelStateIsFlipped();
}

std::optional<std::string> QOMidiModelMetadata::controlType() const {
    Value type = metadata_.get("type");
    return type.isString() ? std::optional<std::string>(type.stringValue()) : std::nullopt;
}

std::optional<std::string> QOMidiModelMetadata::deckKeyPath(std::string_view key) const {
    Value path = metadata_.get(key);
    if (!path.isString()) return std::nullopt;
    return MXModelViewUtilities::keyPathFromAnonymousKeyPath(path.stringValue(), identifier_);
}

std::optional<std::string> QOMidiModelMetadata::modelStateKeyPath() const { return deckKeyPath("modelState"); }
std::optional<std::string> QOMidiModelMetadata::modelValueKeyPath() const { return deckKeyPath("modelValue"); }
bool QOMidiModelMetadata::modelStateIsFlipped() const { return metadata_.get("modelStateIsFlipped").boolValue(); }
bool QOMidiModelMetadata::modelValueIsFlipped() const { return metadata_.get("modelValueIsFlipped").boolValue(); }

}  // namespace mixlo
