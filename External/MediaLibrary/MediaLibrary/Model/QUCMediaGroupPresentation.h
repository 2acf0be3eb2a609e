// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/Observation.h"

namespace mixlo {

// The view model a screen binds to for one group: it follows the group and
// offers "content", "sections", "loading" and "error". A group that starts
// loading or fails clears it; the next list change fills it again. Main thread.
class QUCMediaGroupPresentation : public Object {
    MIXLO_OBJECT(QUCMediaGroupPresentation)
public:
    // Kinds take the group in their own constructor, so that it reaches their setupContent().
    QUCMediaGroupPresentation() = default;
    ~QUCMediaGroupPresentation() override;

    Ref<QUCMediaGroup> mediaGroup() const { return mediaGroup_; }
    void setMediaGroup(QUCMediaGroup* group);

    // Nil until set up, and while the group loads or has failed.
    const std::optional<Array>& content() const { return content_; }
    void setContent(std::optional<Array> content) { setList(content_, std::move(content), "content"); }
    void setContent(std::nullopt_t) { clearList(content_, "content"); }
    // QUCMediaGroupPresentationSection entries over content, or nil.
    const std::optional<Array>& sections() const { return sections_; }
    void setSections(std::optional<Array> sections) { setList(sections_, std::move(sections), "sections"); }
    void setSections(std::nullopt_t) { clearList(sections_, "sections"); }
    virtual bool isLoading() const;
    void setLoading(bool loading) { setAndNotify(loading_, loading, "loading"); }
    Ref<Error> error() const { return error_; }
    void setError(Ref<Error> error) { setAndNotify(error_, std::move(error), "error"); }

protected:
    // Rebuilds content (and sections) from the group; each kind overrides it.
    virtual void setupContent() {}

private:
    // A list is moved in, or the field reset for none. Clearing has its own
    // path: GCC's optimiser reads a disengaged optional's vector as
    // uninitialised when it is passed along and assigned.
    void setList(std::optional<Array>& field, std::optional<Array>&& value, std::string_view key) {
        if (!value) return clearList(field, key);
        const bool observed = isObserved();
        if (observed) willChangeValueForKey(key);
        field.emplace(std::move(*value));
        if (observed) didChangeValueForKey(key);
    }
    void clearList(std::optional<Array>& field, std::string_view key) {
        const bool observed = isObserved();
        if (observed) willChangeValueForKey(key);
        field.reset();
        if (observed) didChangeValueForKey(key);
    }
    void groupLoadingChanged();
    void groupErrorChanged();

    Ref<QUCMediaGroup> mediaGroup_;
    std::optional<Array> content_, sections_;
    bool loading_ = false;
    Ref<Error> error_;
    std::vector<Ref<Observation>> observations_;
};

}  // namespace mixlo
