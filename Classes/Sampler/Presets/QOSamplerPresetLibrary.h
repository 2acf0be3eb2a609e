// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <vector>

#include "Classes/Sampler/Presets/QOSamplerPresetCollection.h"

namespace mixlo {

// The two preset collections: the built-in presets ("Sampler Presets" of the
// resources) and the user's ("Sampler Presets" in the hidden data folder of
// the documents), in that order, made on first use. Main thread.
class QOSamplerPresetLibrary : public Object {
    MIXLO_OBJECT(QOSamplerPresetLibrary)
public:
    // The one library, for the whole run.
    static QOSamplerPresetLibrary& sharedLibrary();

    const std::vector<Ref<QOSamplerPresetCollection>>& collections();

private:
    std::vector<Ref<QOSamplerPresetCollection>> collections_;
};

}  // namespace mixlo
