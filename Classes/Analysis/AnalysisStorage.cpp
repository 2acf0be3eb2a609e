// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Analysis/AnalysisStorage.h"

#include "Classes/App/Support/Compression.h"
#include "Classes/App/Support/PackedArray.h"
#include "platform/runtime/Log.h"

namespace mixlo {

void compressFloatArray(Dictionary& info, std::string_view plain, std::string_view compressed) {
    const Value* value = info.find(plain);
    if (!value || value->kind() != Value::Kind::Array) return;
    std::vector<float> floats;
    floats.reserve(value->arrayValue().size());
    for (const Value& v : value->arrayValue()) floats.push_back(v.floatValue());
    auto packed = compressedData(PackedArray::dataWithFloatsArray(floats));
    info.remove(plain);
    if (!packed) {
        log("Warning: compressedValue is nil for %s in convertAnalyzeInfoForSaving.", compressed);
        return;
    }
    info.set(compressed, Value(std::move(*packed)));
}

bool decompressFloatArray(Dictionary& info, std::string_view compressed, std::string_view plain) {
    const Value* value = info.find(compressed);
    if (!value) return true;
    if (value->kind() != Value::Kind::Data) return false;
    auto bytes = decompressedData(value->dataValue(), kMaxInflatedBlockBytes);
    if (!bytes || bytes->size() % sizeof(float) != 0) return false;
    Array array;
    for (float f : PackedArray::floatsArray(*bytes)) array.emplace_back(f);
    info.remove(compressed);
    info.set(plain, Value(std::move(array)));
    return true;
}

void compressDataBlock(Dictionary& info, std::string_view plain, std::string_view compressed) {
    const Value* value = info.find(plain);
    if (!value || value->kind() != Value::Kind::Data) return;
    auto packed = compressedData(value->dataValue());
    info.remove(plain);
    if (!packed) {
        log("Warning: compressedValue is nil for %s in convertAnalyzeInfoForSaving.", compressed);
        return;
    }
    info.set(compressed, Value(std::move(*packed)));
}

bool decompressDataBlock(Dictionary& info, std::string_view compressed, std::string_view plain,
                         std::size_t elementSize) {
    const Value* value = info.find(compressed);
    if (!value) return true;
    if (value->kind() != Value::Kind::Data) return false;
    auto bytes = decompressedData(value->dataValue(), kMaxInflatedBlockBytes);
    if (!bytes || bytes->size() % elementSize != 0) return false;
    info.remove(compressed);
    info.set(plain, Value(std::move(*bytes)));
    return true;
}

}  // namespace mixlo
