// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

// The last content entry of a pageable presentation while further pages
// remain: it stands for the page being loaded and carries nothing.
class QUCMediaGroupPresentationPagePlaceholder : public Object {
    MIXLO_OBJECT(QUCMediaGroupPresentationPagePlaceholder)
};

}  // namespace mixlo
