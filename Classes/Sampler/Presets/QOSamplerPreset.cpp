// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/QOSamplerPreset.h"

#include <filesystem>

#include "Classes/Model/MXModel.h"
#include "Classes/Model/Sampler.h"
#include "Classes/Settings/MXTDefaultsKeys.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/PropertyList.h"

namespace mixlo {

namespace {

Dictionary readPreset(const std::string& path) {
    Value root = PropertyList::readFile(path);
    return root.kind() == Value::Kind::Dictionary ? root.dictionaryValue() : Dictionary();
}

std::string trimmed(const std::string& s, bool (*strip)(char)) {
    std::size_t begin = 0, end = s.size();
    while (begin < end && strip(s[begin])) ++begin;
    while (end > begin && strip(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}
bool isDigit(char c) { return c >= '0' && c <= '9'; }
bool isSpace(char c) { return c == ' ' || c == '\t' || c == '\n' || c == '\r'; }

}  // namespace

MIXLO_DEFINE_CLASS(QOSamplerPreset, Object) {
    builder.mainThreadOnly();
    builder.property("filename", [](QOSamplerPreset& p) { return Value(p.filename()); });
    builder.property("path", [](QOSamplerPreset& p) { return Value(p.path()); });
    builder.property("name", [](QOSamplerPreset& p) { return Value(p.name()); });
    builder.property("imageName", [](QOSamplerPreset& p) { return p.imageName(); });
}

QOSamplerPreset::QOSamplerPreset(std::string filename) : filename_(std::move(filename)) {
    if (filename_.empty()) return;
    const Dictionary root = readPreset(filename_);
    if (const Value& image = root.get("imageName"); image.isString()) imageName_ = image;
    if (const Value& html = root.get("attributedName"); html.isString())
        attributedNameData_ = Value(Data(html.stringValue().begin(), html.stringValue().end()));
}

std::string QOSamplerPreset::name() const {
    return trimmed(trimmed(std::filesystem::path(filename_).stem().string(), isDigit), isSpace);
}

bool QOSamplerPreset::takeCurrentConfiguration() {
    Array paths, colors;
    for (const Value& v : MXModel::sharedMXModel().sampler()->players()) {
        Ref<SamplePlayer> pad = v.objectAs<SamplePlayer>();
        // Every pad keeps its place: an empty one is "", so later sounds do not move up.
        const Value path = pad->filePath();
        paths.push_back(path.isString() ? path : Value(""));
        colors.push_back(Value(pad->colorIndex()));
    }
    Ref<Error> error;
    const Dictionary root{{"paths", Value(paths)}, {"colors", Value(colors)}};
    if (PropertyList::writeFile(Value(root), filename_, PropertyList::Format::XML, &error)) return true;
    log("Error: %@", error);
    return false;
}

void QOSamplerPreset::applyToSampler() {
    Sampler& sampler = *MXModel::sharedMXModel().sampler();
    const Dictionary root = readPreset(filename_);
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
    const Dictionary root = readPreset(filename_);
    int n = 0;
    for (const Value& path : root.get("paths").arrayValue()) table.set(sampleNameForPlayerKey(++n), path);
    n = 0;
    for (const Value& color : root.get("colors").arrayValue()) table.set(sampleColorForPlayerKey(++n), color);
    table.set(kMXSamplePresetName, Value(name()));
}

}  // namespace mixlo
