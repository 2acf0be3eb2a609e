// SPDX-License-Identifier: GPL-3.0-or-later
#include "platform/ui/html/HtmlClasses.h"

#include "platform/runtime/ClassRegistry.h"
#include "platform/ui/html/HtmlView.h"

namespace mixlo {

void registerHtmlClasses() { ClassRegistry::shared().registerClass(HtmlView::staticClassInfo()); }

}  // namespace mixlo
