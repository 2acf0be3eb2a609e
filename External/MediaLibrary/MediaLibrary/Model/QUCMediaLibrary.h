// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class QUCMediaGroup;
class QUCMediaObject;
class QUCMediaSource;

// The root of the media library: its sources by identifier. The base holds
// none; the application's library fills its own. Main thread.
class QUCMediaLibrary : public Object {
    MIXLO_OBJECT(QUCMediaLibrary)
public:
    // Identifier -> QUCMediaSource.
    virtual Dictionary mediaSources() const { return {}; }
    Ref<QUCMediaSource> mediaSourceForIdentifier(std::string_view identifier) const;

    // A library address "source:identifier": the scheme names the source,
    // the rest goes to its lookup. Nil when either does not resolve.
    Ref<QUCMediaGroup> mediaGroupForLibraryURI(const Url& address) const;
    Ref<QUCMediaObject> mediaObjectForLibraryURI(const Url& address) const;

    // The process-wide library, nil until installed.
    static Ref<QUCMediaLibrary> sharedLibrary();
    static void setSharedMediaLibrary(Ref<QUCMediaLibrary> library);
};

}  // namespace mixlo
