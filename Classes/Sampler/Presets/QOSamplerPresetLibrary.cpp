// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Sampler/Presets/QOSamplerPresetLibrary.h"

#include "platform/runtime/AppFolders.h"
#include "platform/runtime/SharedInstance.h"
#include "platform/runtime/StringTable.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QOSamplerPresetLibrary, Object) {
    builder.mainThreadOnly();
    builder.property("collections", [](QOSamplerPresetLibrary& l) {
        return Value(Array(l.collections().begin(), l.collections().end()));
    });
}

QOSamplerPresetLibrary& QOSamplerPresetLibrary::sharedLibrary() {
    return SharedInstance<QOSamplerPresetLibrary>::get();
}

const std::vector<Ref<QOSamplerPresetCollection>>& QOSamplerPresetLibrary::collections() {
    if (collections_.empty()) {
        collections_.push_back(make<QOSamplerPresetCollection>(resourcesFolder() + "/Sampler Presets", true));
        collections_.push_back(
            make<QOSamplerPresetCollection>(AppFolders::documents() + "/.quendra/Sampler Presets", false));
    }
    return collections_;
}

}  // namespace mixlo
