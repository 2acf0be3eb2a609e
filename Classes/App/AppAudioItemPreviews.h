// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/ScreenSupport/AudioItemPreviews.h"

namespace mixlo {

// The edit screens' previews over the engine's record player (AudioItemPreview).
class AppAudioItemPreviews final : public AudioItemPreviews {
public:
    std::unique_ptr<AudioItemPreviewing> previewFor(QOLibraryItem& item) override;
};

}  // namespace mixlo
