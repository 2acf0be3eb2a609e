// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <string>
#include <string_view>

#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"

namespace mixlo {

class QUCMediaGroup;
class QUCMediaLibrary;
class QUCMediaObject;

// A source of the library: top-level groups, and lookups of its groups and
// objects by identifier. The base answers nil to every lookup. Main thread.
class QUCMediaSource : public Object {
    MIXLO_OBJECT(QUCMediaSource)
public:
    // What a search hands its caller: the text the results belong to,
    // whether the search is finished, an error, and the results group.
    using SearchProgressBlock =
        std::function<void(const std::string& text, bool finished, Ref<Error> error, Ref<QUCMediaGroup> results)>;

    QUCMediaSource() = default;
    QUCMediaSource(std::string identifier, std::string name)
        : identifier_(std::move(identifier)), name_(std::move(name)) {}

    const std::string& identifier() const { return identifier_; }
    const std::string& name() const { return name_; }
    // The top-level groups, keyed as the source chooses.
    virtual Dictionary groups() const { return {}; }
    virtual bool isLoading() const { return false; }

    virtual Ref<QUCMediaObject> mediaObjectForIdentifier(std::string_view identifier);
    virtual Ref<QUCMediaGroup> mediaGroupForIdentifier(std::string_view identifier);
    // Starts a search; the base never calls the block.
    virtual void searchMediaObjects(const std::string& text, SearchProgressBlock progressBlock);

    // The library that holds the source (weak).
    Ref<QUCMediaLibrary> mediaLibrary() const;
    void setMediaLibrary(QUCMediaLibrary* library);

protected:
    std::string identifier_;
    std::string name_;

private:
    WeakRef<QUCMediaLibrary> mediaLibrary_;
};

}  // namespace mixlo
