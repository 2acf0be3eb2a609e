// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string_view>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

class ValueTransformer;

// The application's answers on tempo, key and its track object for a library
// item. The base answers nil. It turns the application's announcement that an
// object's analysis changed into change notices of the object's "bpm" and
// "key" (after clearing what the object kept). Main thread.
class PVMediaObjectExtendedInfoDataSource : public Object {
    MIXLO_OBJECT(PVMediaObjectExtendedInfoDataSource)
public:
    PVMediaObjectExtendedInfoDataSource();

    virtual Ref<Object> trackForMediaObject(Object&) { return nullptr; }
    virtual Value bpmForMediaObject(Object&) { return Value(); }
    virtual Value keyForMediaObject(Object&) { return Value(); }
    virtual bool isKeySupported() const { return false; }

    static bool isPropertyExtendedInfo(std::string_view property);
    // A new transformer for "bpm" (rounding) and "duration" (time text); nil
    // otherwise. The application's provider adds its key transformers.
    virtual Ref<ValueTransformer> valueTransformerForProperty(std::string_view property) const;

    static Ref<PVMediaObjectExtendedInfoDataSource> sharedDataSource();
    static void setSharedDataSource(Ref<PVMediaObjectExtendedInfoDataSource> provider);

private:
    void didUpdateMediaObjectExtendedInfo(const Notification& notification);

    Ref<NotificationObserver> observer_;
};

}  // namespace mixlo
