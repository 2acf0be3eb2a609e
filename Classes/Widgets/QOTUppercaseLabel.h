// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/ui/Label.h"

namespace mixlo {

// A label whose text from its interface file shows in upper case; text set
// later is shown as given. Main thread only.
class QOTUppercaseLabel : public Label {
    MIXLO_OBJECT(QOTUppercaseLabel)
public:
    QOTUppercaseLabel() = default;
    void awakeFromNib() override;
};

}  // namespace mixlo
