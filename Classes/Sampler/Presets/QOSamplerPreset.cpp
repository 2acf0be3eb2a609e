// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/QOSamplerPreset.h"

#include <filesystem>

#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/App/Support/ThemeHtml.h"
#include "Classes/Keys/DefaultsKeys.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Sampler/Presets/BuiltInName.h"
#include "Classes/Sampler/Presets/QOSamplerPresetCollection.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

namespace fs = std::filesystem;

namespace {

Dictionary readPreset(const std::string& path) {
    Value root = PropertyList::readFile(path);
    return root.kind() == Value::Kind::Dictionary ? root.dictionaryValue() : Dictionary();
}

}  // namespace

MIXLO_DEFINE_CLASS(QOSamplerPreset, Object) {
    builder.mainThreadOnly();
    using P = QOSamplerPreset;
    builder.property("filename", [](P& p) { return Value(p.filename()); });
    builder.property("path", [](P& p) { return Value(p.path()); });
    builder
        .property(
            "name", [](P& p) { return Value(p.name()); },
            [](P& p, const Value& v) { p.setName(v.isString() ? v.stringValue() : std::string()); })
        .dependsOn({"filename"});
    builder.property("imageName", [](P& p) { return p.imageName(); });
    builder.property("attributedName", [](P& p) { return Value(p.attributedName()); });
    builder.property("canLoad", [](P& p) { return Value(p.canLoad()); });
}

QOSamplerPreset::QOSamplerPreset(std::string filename, QOSamplerPresetCollection* inCollection)
    : collection_(inCollection), filename_(std::move(filename)) {
    if (filename_.empty()) return;
    const Dictionary root = readPreset(path());
    if (const Value& image = root.get("imageName"); image.isString()) imageName_ = image;
    if (const Value& html = root.get("attributedName"); html.isString())
        attributedNameData_ = Value(Data(html.stringValue().begin(), html.stringValue().end()));
}

Ref<QOSamplerPresetCollection> QOSamplerPreset::collection() const { return collection_.lock(); }

Ref<AttributedString> QOSamplerPreset::attributedName() {
    if (attributedName_ || attributedNameData_.isNil()) return attributedName_;
    const Data& html = attributedNameData_.dataValue();
    attributedName_ =
        ThemeHtml::attributedString(std::string_view(reinterpret_cast<const char*>(html.data()), html.size()));
    attributedNameData_ = Value();
    return attributedName_;
}

std::string QOSamplerPreset::path() const {
    Ref<QOSamplerPresetCollection> owner = collection();
    return owner ? owner->path() + "/" + filename_ : filename_;
}

bool QOSamplerPreset::isBuiltIn() const {
    Ref<QOSamplerPresetCollection> owner = collection();
    return owner && owner->isBuiltIn();
}

std::string QOSamplerPreset::name() const {
    const std::string base = fs::path(filename_).stem().string();
    // A built-in file name leads with the number that orders the list.
    if (collection() && !isBuiltIn()) return base;
    return builtInDisplayName(base);
}

std::string QOSamplerPreset::localizedClassName() { return localizedString("Preset"); }

std::optional<std::string> QOSamplerPreset::renamedPath(const std::string& name) const {
    if (isBuiltIn() || !collection() || name.empty()) return std::nullopt;
    const std::optional<std::string> file = QOAppUtilities::fileNameFromString(name);
    if (!file || file->empty()) return std::nullopt;
    return (fs::path(path()).parent_path() / (*file + fs::path(filename_).extension().string())).string();
}

bool QOSamplerPreset::validateName(const std::string& name) const {
    const std::optional<std::string> target = renamedPath(name);
    if (!target) return false;
    std::error_code ec;
    return *target == path() || !fs::exists(*target, ec);
}

void QOSamplerPreset::setName(const std::string& name) {
    const std::optional<std::string> target = renamedPath(name);
    std::error_code ec;
    if (!target || *target == path() || fs::exists(*target, ec)) return;
    fs::rename(path(), *target, ec);
    if (ec) {
        log("Error: %@", Error::make("NSCocoaErrorDomain", ec.value(), ec.message()));
        return;
    }
    willChangeValueForKey("filename");
    filename_ = fs::path(*target).filename().string();
    didChangeValueForKey("filename");
}

bool QOSamplerPreset::deleteItem() {
    Ref<QOSamplerPresetCollection> owner = collection();
    return owner && owner->deletePreset(*this);
}

bool QOSamplerPreset::takeCurrentConfiguration() {
    Array paths, colors;
    for (const Value& v : currentModel().sampler()->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        // Every pad keeps its place: an empty one is "", so later sounds do not move up.
        const Value path = pad->filePath();
        paths.push_back(path.isString() ? path : Value(""));
        colors.push_back(Value(pad->colorIndex()));
    }
    Ref<Error> error;
    const Dictionary root{{"paths", Value(paths)}, {"colors", Value(colors)}};
    if (PropertyList::writeFile(Value(root), path(), PropertyList::Format::XML, &error)) return true;
    log("Error: %@", error);
    return false;
}

void QOSamplerPreset::applyToSampler() {
    Sampler& sampler = *currentModel().sampler();
    const Dictionary root = readPreset(path());
    std::size_t n = 0;
    for (const Value& path : root.get("paths").arrayValue())
        if (Ref<SamplePlayer> pad = sampler.playerNumber(++n)) pad->setFilePath(path);
    n = 0;
    for (const Value& color : root.get("colors").arrayValue())
        if (Ref<SamplePlayer> pad = sampler.playerNumber(++n)) pad->setColorIndex(color.int64Value());
    // Last: every pad change on the way clears the name.
    sampler.setPresetName(Value(name()));
}

void QOSamplerPreset::applyToUserDefaults(Dictionary& table) const {
    const Dictionary root = readPreset(path());
    int n = 0;
    for (const Value& path : root.get("paths").arrayValue()) table.set(sampleNameForPlayerKey(++n), path);
    n = 0;
    for (const Value& color : root.get("colors").arrayValue()) table.set(sampleColorForPlayerKey(++n), color);
    table.set(kMXSamplePresetName, Value(name()));
}

}  // namespace mixlo
