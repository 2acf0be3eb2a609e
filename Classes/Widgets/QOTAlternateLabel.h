// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"

namespace mixlo {

// A label that keeps a normal and an alternate text and shows the one that
// `alternate` picks. Its interface-file text is the normal text. Main thread only.
class QOTAlternateLabel : public Label {
    MIXLO_OBJECT(QOTAlternateLabel)
public:
    QOTAlternateLabel() = default;

    const std::string& normalText() const { return normalText_; }
    void setNormalText(std::string text);
    const std::string& alternateText() const { return alternateText_; }
    void setAlternateText(std::string text);
    bool isAlternate() const { return alternate_; }
    void setAlternate(bool alternate);

    void awakeFromNib() override;

private:
    void show() { setText(alternate_ ? alternateText_ : normalText_); }

    std::string normalText_, alternateText_;
    bool alternate_ = false;
};

}  // namespace mixlo
