// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>
#include <unordered_set>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaObject.h"

namespace mixlo {

// The group every concrete group derives from: it stores its lists, keeps a
// lookup set of its media objects, and counts the loads in progress. The
// list mutators are the indexed changes of "childGroups" and "mediaObjects"
// and post the library's change notifications after the change. Main thread.
//
// Index sets are ascending lists of indexes; an insertion's indexes name the
// places in the list that results.
class QUCMutableMediaGroup : public QUCMediaGroup {
    MIXLO_OBJECT(QUCMutableMediaGroup)
public:
    using Indexes = std::vector<std::size_t>;

    QUCMutableMediaGroup() = default;
    explicit QUCMutableMediaGroup(QUCMediaSource* source);

    void setSource(QUCMediaSource* source);
    void setIdentifier(std::string identifier) { setAndNotify(identifier_, std::move(identifier), "identifier"); }
    void setName(std::string name) { setAndNotify(name_, std::move(name), "name"); }
    void setTypeIdentifier(std::string type) { setAndNotify(typeIdentifier_, std::move(type), "typeIdentifier"); }
    void setAttributes(Dictionary attributes) { setAndNotify(attributes_, std::move(attributes), "attributes"); }
    void setParent(QUCMediaGroup* parent) { setAndNotify(parent_, WeakRef<QUCMediaGroup>(parent), "parent"); }
    void setLoaded(bool loaded) { setAndNotify(loaded_, loaded, "loaded"); }
    void setError(Ref<Error> error) { setAndNotify(error_, std::move(error), "error"); }
    bool isAvailable() const override { return available_; }
    void setAvailable(bool available) { setAndNotify(available_, available, "available"); }

    // The presentation class (a QUCMediaGroupPresentation kind), or null for the base's.
    const ClassInfo* presentationClass() const { return presentationClass_; }
    void setPresentationClass(const ClassInfo* info) { presentationClass_ = info; }
    Ref<QUCMediaGroupPresentation> presentation() override;

    // Loads in progress: "loading" is true while a task is open.
    bool isLoading() const override { return !tasks_.empty(); }
    const std::vector<std::string>& tasks() const { return tasks_; }
    std::string startTask();
    void startTask(const std::string& token);
    void finishTask(const std::string& token);  // every occurrence; unknown tokens are harmless
    void finishAllTasks();

    // Child groups. A nil list is set with std::nullopt.
    void setChildGroups(std::optional<std::vector<Ref<QUCMediaGroup>>> groups);
    void insertChildGroups(const std::vector<Ref<QUCMediaGroup>>& groups, const Indexes& indexes);
    void removeChildGroupsAtIndexes(const Indexes& indexes);
    void addChildGroups(const std::vector<Ref<QUCMediaGroup>>& groups);
    void addChildGroup(Ref<QUCMediaGroup> group);
    void removeChildGroup(const QUCMediaGroup* group);
    void removeAllChildGroups();

    // Media objects. A nil list is set with std::nullopt.
    void setMediaObjects(std::optional<std::vector<Ref<QUCMediaObject>>> objects);
    void insertMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects, const Indexes& indexes);
    void removeMediaObjectsAtIndexes(const Indexes& indexes);
    void addMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects);
    void addMediaObject(Ref<QUCMediaObject> object);
    void removeMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects);
    void removeMediaObject(Ref<QUCMediaObject> object);
    void removeAllMediaObjects();

    bool containsMediaObject(const QUCMediaObject& object) const override;

private:
    // By the objects' hash and equality; lookups take a plain pointer.
    struct ObjectHash {
        using is_transparent = void;
        std::size_t operator()(const QUCMediaObject* o) const { return o->hash(); }
        std::size_t operator()(const Ref<QUCMediaObject>& o) const { return o->hash(); }
    };
    struct ObjectEqual {
        using is_transparent = void;
        static const QUCMediaObject* ptr(const QUCMediaObject* o) { return o; }
        static const QUCMediaObject* ptr(const Ref<QUCMediaObject>& o) { return o.get(); }
        template <class A, class B>
        bool operator()(const A& a, const B& b) const {
            return ptr(a)->isEqual(*ptr(b));
        }
    };

    void postMediaObjectsChange(const Value& inserted);
    std::size_t childCount() const { return childGroups_ ? childGroups_->size() : 0; }
    std::size_t objectCount() const { return mediaObjects_ ? mediaObjects_->size() : 0; }

    bool available_ = true;
    const ClassInfo* presentationClass_ = nullptr;
    std::vector<std::string> tasks_;
    std::unordered_set<Ref<QUCMediaObject>, ObjectHash, ObjectEqual> lookup_;
};

}  // namespace mixlo
