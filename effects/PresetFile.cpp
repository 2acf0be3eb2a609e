// SPDX-License-Identifier: GPL-3.0-or-later
#include "effects/PresetFile.h"

#include <fstream>

#include "effects/TQChunk.h"

namespace mixlo {

int readPresetHeader(TQChunk& chunk, PresetHeader& h) {
    chunk.setPosition(0);
    bool ok = chunk.readInt(h.version) && chunk.readInt(h.word1) && chunk.readFloat(h.float2) &&
              chunk.readFloat(h.float3) && chunk.readInt(h.magic);
    if (!ok) return kPresetInvalid;
    if (h.magic != kPresetMagic && h.magic != kPresetMagicAlternative) return kPresetUnreadable;
    ok = chunk.readInt(h.word5) && chunk.readInt(h.word6) && chunk.readInt(h.word7) && chunk.readInt(h.word8);
    if (!ok || h.word6 != 1 || h.word8 != 18467 || h.version < 10 || h.word7 > 14) return kPresetInvalid;
    return kPresetLoaded;
}

std::vector<std::uint8_t> presetBytes(const PresetHeader& h, const PresetBody& body) {
    TQChunk chunk;
    chunk.writeInt(h.version);
    chunk.writeInt(h.word1);
    chunk.writeFloat(h.float2);
    chunk.writeFloat(h.float3);
    chunk.writeInt(h.magic);
    chunk.writeInt(h.word5);
    chunk.writeInt(h.word6);
    chunk.writeInt(h.word7);
    chunk.writeInt(h.word8);
    writePresetBody(chunk, body);
    return chunk.bytes();
}

bool writePresetFile(const std::string& path, const PresetHeader& header, const PresetBody& body) {
    std::vector<std::uint8_t> bytes = presetBytes(header, body);
    std::ofstream out(path, std::ios::binary | std::ios::trunc);
    out.write(reinterpret_cast<const char*>(bytes.data()), static_cast<std::streamsize>(bytes.size()));
    out.close();
    return static_cast<bool>(out);
}

}  // namespace mixlo
