// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Pasteboard.h"

namespace mixlo {

// The desktop's clipboard through SDL's video subsystem, which must be
// running. Main thread only.
class SdlClipboard final : public Clipboard {
public:
    void setText(const std::string& text) override;
    std::optional<std::string> text() override;
};

}  // namespace mixlo
