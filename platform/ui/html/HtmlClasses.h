// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

namespace mixlo {

// Makes HtmlView known to interface files.
void registerHtmlClasses();

}  // namespace mixlo
