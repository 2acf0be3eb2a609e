// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"

#include <algorithm>
#include <atomic>
#include <cstdio>
#include <random>

#include "External/MediaLibrary/MediaLibrary/Model/MediaLibraryKeys.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaGroupPresentation.h"
#include "External/MediaLibrary/MediaLibrary/Model/QUCMediaSource.h"
#include "platform/runtime/Error.h"
#include "platform/runtime/NotificationCenter.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCMutableMediaGroup, QUCMediaGroup) {
    builder
        .property("loading", [](QUCMutableMediaGroup& g) { return Value(g.isLoading()); })
        // Subclasses announce loads of their own under these keys.
        .dependsOn({"loadingChildGroups", "loadingMediaObjects"})
        .property(
            "available", [](QUCMutableMediaGroup& g) { return Value(g.isAvailable()); },
            [](QUCMutableMediaGroup& g, const Value& v) { g.setAvailable(v.boolValue()); })
        .property("tasks", [](QUCMutableMediaGroup& g) { return toValue(g.tasks()); });
}

namespace {

// A token unique to this process: a random prefix drawn once, and a counter.
std::string newTaskToken() {
    static const std::uint64_t prefix = std::random_device{}() * 0x100000001ull;
    static std::atomic<std::uint64_t> counter{0};
    char text[48];
    std::snprintf(text, sizeof text, "%016llX-%llu", static_cast<unsigned long long>(prefix),
                  static_cast<unsigned long long>(++counter));
    return text;
}

// True when `indexes` ascends and its last index is below `count`.
bool removable(const QUCMutableMediaGroup::Indexes& indexes, std::size_t count) {
    return !indexes.empty() && indexes.back() < count && std::is_sorted(indexes.begin(), indexes.end()) &&
           std::adjacent_find(indexes.begin(), indexes.end()) == indexes.end();
}

// True when the indexes can place `n` new elements into a list of `count`.
bool insertable(const QUCMutableMediaGroup::Indexes& indexes, std::size_t n, std::size_t count) {
    if (indexes.size() != n) return false;
    for (std::size_t i = 0; i < n; ++i)
        if (indexes[i] > count + i || (i > 0 && indexes[i] <= indexes[i - 1])) return false;
    return true;
}

template <class T>
void insertAt(std::vector<T>& list, const std::vector<T>& items, const QUCMutableMediaGroup::Indexes& indexes) {
    for (std::size_t i = 0; i < items.size(); ++i)
        list.insert(list.begin() + static_cast<std::ptrdiff_t>(indexes[i]), items[i]);
}

template <class T>
std::vector<T> eraseAt(std::vector<T>& list, const QUCMutableMediaGroup::Indexes& indexes) {
    std::vector<T> removed;
    for (auto i : indexes) removed.push_back(list[i]);
    for (auto it = indexes.rbegin(); it != indexes.rend(); ++it)
        list.erase(list.begin() + static_cast<std::ptrdiff_t>(*it));
    return removed;
}

QUCMutableMediaGroup::Indexes range(std::size_t from, std::size_t count) {
    QUCMutableMediaGroup::Indexes out(count);
    for (std::size_t i = 0; i < count; ++i) out[i] = from + i;
    return out;
}

}  // namespace

QUCMutableMediaGroup::QUCMutableMediaGroup(QUCMediaSource* source) { source_ = source; }

Ref<QUCMediaGroupPresentation> QUCMutableMediaGroup::presentation() {
    if (!presentationClass_) return QUCMediaGroup::presentation();
    Ref<QUCMediaGroupPresentation> made(dynamic_cast<QUCMediaGroupPresentation*>(presentationClass_->create().get()));
    if (!made) return QUCMediaGroup::presentation();
    made->setMediaGroup(this);
    return made;
}

std::string QUCMutableMediaGroup::startTask() {
    std::string token = newTaskToken();
    startTask(token);
    return token;
}

void QUCMutableMediaGroup::startTask(const std::string& token) {
    notifyChange("loading", [&] { tasks_.push_back(token); });
}

void QUCMutableMediaGroup::finishTask(const std::string& token) {
    notifyChange("loading", [&] { std::erase(tasks_, token); });
}

void QUCMutableMediaGroup::finishAllTasks() {
    notifyChange("loading", [&] { tasks_.clear(); });
}

void QUCMutableMediaGroup::setChildGroups(std::optional<std::vector<Ref<QUCMediaGroup>>> groups) {
    willChangeValueForKey("childGroups");
    childGroups_ = std::move(groups);
    didChangeValueForKey("childGroups");
    NotificationCenter::defaultCenter().post(kQUCMediaGroupChildGroupsDidChangeNotification, this);
}

void QUCMutableMediaGroup::insertChildGroups(const std::vector<Ref<QUCMediaGroup>>& groups, const Indexes& indexes) {
    if (groups.empty() || !insertable(indexes, groups.size(), childCount())) return;
    willChange(ChangeKind::Insertion, indexes, "childGroups");
    if (!childGroups_) childGroups_.emplace();
    insertAt(*childGroups_, groups, indexes);
    didChange(ChangeKind::Insertion, indexes, "childGroups");
    NotificationCenter::defaultCenter().post(kQUCMediaGroupChildGroupsDidChangeNotification, this);
}

void QUCMutableMediaGroup::removeChildGroupsAtIndexes(const Indexes& indexes) {
    if (!removable(indexes, childCount())) return;
    willChange(ChangeKind::Removal, indexes, "childGroups");
    auto removed = eraseAt(*childGroups_, indexes);  // released after the announcement
    didChange(ChangeKind::Removal, indexes, "childGroups");
    NotificationCenter::defaultCenter().post(kQUCMediaGroupChildGroupsDidChangeNotification, this);
}

void QUCMutableMediaGroup::addChildGroups(const std::vector<Ref<QUCMediaGroup>>& groups) {
    insertChildGroups(groups, range(childCount(), groups.size()));
}

void QUCMutableMediaGroup::addChildGroup(Ref<QUCMediaGroup> group) {
    if (group) addChildGroups({std::move(group)});
}

void QUCMutableMediaGroup::removeChildGroup(const QUCMediaGroup* group) {
    if (!group) return;
    const GroupList none;
    const GroupList& list = childGroups_ ? *childGroups_ : none;
    auto it = std::find_if(list.begin(), list.end(), [&](const Ref<QUCMediaGroup>& g) { return g->isEqual(*group); });
    if (it != list.end()) removeChildGroupsAtIndexes({static_cast<std::size_t>(it - list.begin())});
}

void QUCMutableMediaGroup::removeAllChildGroups() {
    if (childCount() > 0) removeChildGroupsAtIndexes(range(0, childCount()));
}

void QUCMutableMediaGroup::postMediaObjectsChange(const Value& inserted) {
    Dictionary info;
    if (!inserted.isNil()) info.set(kQUCMediaGroupInsertedKey, inserted);
    NotificationCenter::defaultCenter().post(kQUCMediaGroupMediaObjectsDidChangeNotification, this, std::move(info));
}

void QUCMutableMediaGroup::setMediaObjects(std::optional<std::vector<Ref<QUCMediaObject>>> objects) {
    willChangeValueForKey("mediaObjects");
    mediaObjects_ = std::move(objects);
    lookup_.clear();
    if (mediaObjects_) lookup_.insert(mediaObjects_->begin(), mediaObjects_->end());
    didChangeValueForKey("mediaObjects");
    postMediaObjectsChange(mediaObjects_ ? toValue(*mediaObjects_) : Value());
}

void QUCMutableMediaGroup::insertMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects, const Indexes& indexes) {
    if (objects.empty() || !insertable(indexes, objects.size(), objectCount())) return;
    willChange(ChangeKind::Insertion, indexes, "mediaObjects");
    if (!mediaObjects_) mediaObjects_.emplace();
    insertAt(*mediaObjects_, objects, indexes);
    lookup_.insert(objects.begin(), objects.end());
    didChange(ChangeKind::Insertion, indexes, "mediaObjects");
    postMediaObjectsChange(toValue(objects));
}

void QUCMutableMediaGroup::removeMediaObjectsAtIndexes(const Indexes& indexes) {
    if (!removable(indexes, objectCount())) return;
    willChange(ChangeKind::Removal, indexes, "mediaObjects");
    auto removed = eraseAt(*mediaObjects_, indexes);
    for (const auto& object : removed) {
        bool stillListed = std::any_of(mediaObjects_->begin(), mediaObjects_->end(),
                                       [&](const Ref<QUCMediaObject>& o) { return o->isEqual(*object); });
        if (!stillListed) lookup_.erase(object);
    }
    didChange(ChangeKind::Removal, indexes, "mediaObjects");
    postMediaObjectsChange(Value());
}

void QUCMutableMediaGroup::addMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects) {
    insertMediaObjects(objects, range(objectCount(), objects.size()));
}

void QUCMutableMediaGroup::addMediaObject(Ref<QUCMediaObject> object) {
    if (object) addMediaObjects({std::move(object)});
}

void QUCMutableMediaGroup::removeMediaObjects(const std::vector<Ref<QUCMediaObject>>& objects) {
    const ObjectList none;
    const ObjectList& list = mediaObjects_ ? *mediaObjects_ : none;
    Indexes found;
    for (const auto& object : objects) {
        if (!object) continue;
        auto it =
            std::find_if(list.begin(), list.end(), [&](const Ref<QUCMediaObject>& o) { return o->isEqual(*object); });
        if (it == list.end()) continue;
        // The lookup set follows in the removal below, which keeps an
        // object that is still listed at another index.
        found.push_back(static_cast<std::size_t>(it - list.begin()));
    }
    std::sort(found.begin(), found.end());
    found.erase(std::unique(found.begin(), found.end()), found.end());
    if (!found.empty()) removeMediaObjectsAtIndexes(found);
}

void QUCMutableMediaGroup::removeMediaObject(Ref<QUCMediaObject> object) { removeMediaObjects({std::move(object)}); }

void QUCMutableMediaGroup::removeAllMediaObjects() {
    if (objectCount() > 0) removeMediaObjectsAtIndexes(range(0, objectCount()));
}

bool QUCMutableMediaGroup::containsMediaObject(const QUCMediaObject& object) const {
    return lookup_.find(&object) != lookup_.end();
}

void QUCMutableMediaGroup::setSource(QUCMediaSource* source) {
    setAndNotify(source_, WeakRef<QUCMediaSource>(source), "source");
}

}  // namespace mixlo
