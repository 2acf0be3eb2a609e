// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Widgets/QOTUppercaseLabel.h"

#include <glib.h>

namespace mixlo {

MIXLO_DEFINE_CLASS(QOTUppercaseLabel, Label) { builder.mainThreadOnly(); }

void QOTUppercaseLabel::awakeFromNib() {
    Label::awakeFromNib();
    const std::string& t = text();
    // Invalid UTF-8 is shown as it is rather than cased.
    if (!g_utf8_validate(t.data(), static_cast<gssize>(t.size()), nullptr)) return;
    gchar* upper = g_utf8_strup(t.data(), static_cast<gssize>(t.size()));
    setText(upper);
    g_free(upper);
}

}  // namespace mixlo
