// SPDX-License-Identifier: GPL-3.0-or-later
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaGroup.h"

#include <algorithm>

#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifyMediaObject.h"
#include "External/MediaLibrary/MediaLibrary/Spotify/QUCSpotifySource.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyTrackListItem.h"

namespace mixlo {

MIXLO_DEFINE_CLASS(QUCSpotifyMediaGroup, QUCMutableMediaGroup) {}

QUCSpotifyMediaGroup::QUCSpotifyMediaGroup(QUCSpotifySource* source) : QUCMutableMediaGroup(source) {}

Ref<QOCSpotifySessionManager> QUCSpotifyMediaGroup::sessionManager() const {
    Ref<QUCSpotifySource> source = spotifySource();
    return source ? source->sessionManager() : nullptr;
}

bool QUCSpotifyMediaGroup::hasValidSession() const {
    Ref<QOCSpotifySessionManager> manager = sessionManager();
    return manager && manager->isSessionValid();
}

QUCSpotifyMediaGroup::~QUCSpotifyMediaGroup() {
    if (childBinding_.observation) childBinding_.observation->invalidate();
    if (objectBinding_.observation) objectBinding_.observation->invalidate();
}

Ref<QUCSpotifySource> QUCSpotifyMediaGroup::spotifySource() const {
    return Ref<QUCSpotifySource>(dynamic_cast<QUCSpotifySource*>(source().get()));
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyMediaGroup::loadChildGroups() { return Promise<GroupList>::fulfilled({}); }

Promise<QUCMediaGroup::ObjectList> QUCSpotifyMediaGroup::loadMediaObjects() {
    return Promise<ObjectList>::fulfilled({});
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyMediaGroup::promisedChildGroups() {
    if (isLoaded()) return Promise<GroupList>::fulfilled(childGroups_.value_or(GroupList{}));
    return loadChildGroups();
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyMediaGroup::promisedMediaObjects() {
    if (isLoaded()) return Promise<ObjectList>::fulfilled(mediaObjects_.value_or(ObjectList{}));
    return loadMediaObjects();
}

std::optional<QUCMediaGroup::GroupList> QUCSpotifyMediaGroup::childGroups() {
    if (!childGroups_ && !isLoading()) loadChildGroups();
    return childGroups_;
}

std::optional<QUCMediaGroup::ObjectList> QUCSpotifyMediaGroup::mediaObjects() {
    if (!mediaObjects_ && !isLoading()) loadMediaObjects();
    return mediaObjects_;
}

Promise<Nothing> QUCSpotifyMediaGroup::load(LoadRules rules, bool* noSession) {
    if (!hasValidSession()) {
        if (rules.withoutSession) rules.withoutSession();
        if (noSession) *noSession = true;
        return Promise<Nothing>::fulfilled({});
    }
    if (loadingPromise_ && loadingPromise_->isPending()) return *loadingPromise_;
    setError(nullptr);
    const std::string task = startTask();
    Promise<Nothing> promise;
    loadingPromise_ = promise;
    WeakRef<QUCSpotifyMediaGroup> weak(this);
    rules.chain()
        .catchError([weak, onRejection = rules.onRejection](const Ref<Error>& error) {
            Ref<QUCSpotifyMediaGroup> self = weak.lock();
            if (!self) return;
            self->setError(error);
            if (onRejection) onRejection();
        })
        .always([weak, promise, task, objects = rules.mediaObjects] {
            Ref<QUCSpotifyMediaGroup> self = weak.lock();
            if (!self) {
                promise.fulfil({});
                return;
            }
            if (Ref<Error> error = self->error()) {
                self->setLoaded(false);
                promise.reject(error);
            } else {
                // An empty answer still counts as content, or every read would load again.
                if (objects && !self->mediaObjects_) self->setMediaObjects(ObjectList{});
                if (!objects && !self->childGroups_) self->setChildGroups(GroupList{});
                self->setLoaded(true);
                promise.fulfil({});
            }
            self->finishTask(task);
        });
    return promise;
}

Promise<QUCMediaGroup::GroupList> QUCSpotifyMediaGroup::loadGroups(LoadRules rules) {
    rules.mediaObjects = false;
    bool noSession = false;
    Promise<Nothing> loading = load(std::move(rules), &noSession);
    if (noSession) return Promise<GroupList>::fulfilled({});
    Promise<GroupList> answer;
    WeakRef<QUCSpotifyMediaGroup> weak(this);
    loading
        .then([weak, answer](const Nothing&) {
            Ref<QUCSpotifyMediaGroup> self = weak.lock();
            answer.fulfil(self ? self->childGroups_.value_or(GroupList{}) : GroupList{});
        })
        .catchError([answer](const Ref<Error>& error) { answer.reject(error); });
    return answer;
}

Promise<QUCMediaGroup::ObjectList> QUCSpotifyMediaGroup::loadObjects(LoadRules rules) {
    rules.mediaObjects = true;
    bool noSession = false;
    Promise<Nothing> loading = load(std::move(rules), &noSession);
    if (noSession) return Promise<ObjectList>::fulfilled({});
    Promise<ObjectList> answer;
    WeakRef<QUCSpotifyMediaGroup> weak(this);
    loading
        .then([weak, answer](const Nothing&) {
            Ref<QUCSpotifyMediaGroup> self = weak.lock();
            answer.fulfil(self ? self->mediaObjects_.value_or(ObjectList{}) : ObjectList{});
        })
        .catchError([answer](const Ref<Error>& error) { answer.reject(error); });
    return answer;
}

std::optional<std::vector<Ref<QOCSpotifyTrack>>> QUCSpotifyMediaGroup::tracksOf(const ObjectList& objects) {
    std::vector<Ref<QOCSpotifyTrack>> tracks;
    for (const auto& object : objects) {
        auto* streamed = dynamic_cast<QUCSpotifyMediaObject*>(object.get());
        if (!streamed || !streamed->spotifyTrack()) return std::nullopt;
        tracks.push_back(streamed->spotifyTrack());
    }
    return tracks;
}

Ref<QUCMediaGroup> QUCSpotifyMediaGroup::groupForItem(const Ref<Object>& item) const {
    Ref<QUCSpotifySource> source = spotifySource();
    return source ? source->mediaGroupForSpotifyObject(item) : nullptr;
}

Ref<QUCMediaObject> QUCSpotifyMediaGroup::mediaObjectForItem(const Ref<Object>& item) const {
    Ref<QUCMediaSource> source = this->source();
    if (auto entry = Ref<QOCSpotifyTrackListItem>(dynamic_cast<QOCSpotifyTrackListItem*>(item.get())))
        return QUCSpotifyMediaObject::withSpotifyTrackListItem(entry, source.get());
    if (auto track = Ref<QOCSpotifyTrack>(dynamic_cast<QOCSpotifyTrack*>(item.get())))
        return QUCSpotifyMediaObject::withSpotifyTrack(track, source.get());
    return nullptr;
}

void QUCSpotifyMediaGroup::setChildGroupsList(Ref<QOCSpotifyList> list) { bind(childBinding_, std::move(list), false); }

void QUCSpotifyMediaGroup::setMediaObjectsList(Ref<QOCSpotifyList> list) {
    bind(objectBinding_, std::move(list), true);
}

void QUCSpotifyMediaGroup::bind(Binding& binding, Ref<QOCSpotifyList> list, bool objects) {
    if (binding.observation) binding.observation->invalidate();
    binding.observation = nullptr;
    binding.list = std::move(list);
    binding.converted.clear();
    if (objects)
        removeAllMediaObjects();
    else
        removeAllChildGroups();
    if (!binding.list) return;
    WeakRef<QUCSpotifyMediaGroup> weak(this);
    binding.observation =
        binding.list->observe("items", ObservingNew | ObservingInitial, [weak, &binding, objects](const Change& c) {
            if (Ref<QUCSpotifyMediaGroup> self = weak.lock()) self->listChanged(binding, c, objects);
        });
}

void QUCSpotifyMediaGroup::listChanged(Binding& binding, const Change& change, bool objects) {
    auto& flags = binding.converted;
    auto groupIndex = [&flags](std::size_t listIndex) {
        return static_cast<std::size_t>(
            std::count(flags.begin(), flags.begin() + static_cast<std::ptrdiff_t>(listIndex), true));
    };
    if (change.kind == ChangeKind::Removal) {
        Indexes removed;
        for (auto it = change.indexes.rbegin(); it != change.indexes.rend(); ++it) {
            if (*it >= flags.size()) continue;
            if (flags[*it]) removed.insert(removed.begin(), groupIndex(*it));
            flags.erase(flags.begin() + static_cast<std::ptrdiff_t>(*it));
        }
        if (removed.empty()) return;
        if (objects)
            removeMediaObjectsAtIndexes(removed);
        else
            removeChildGroupsAtIndexes(removed);
        return;
    }
    if (change.kind == ChangeKind::Replacement || change.newValue.isNilOrNull()) return;
    const Array& items = change.newValue.arrayValue();
    if (items.empty()) return;
    // The initial report lists every item, in order, after what is there.
    Indexes listIndexes = change.indexes;
    if (listIndexes.size() != items.size()) {
        listIndexes.clear();
        for (std::size_t i = 0; i < items.size(); ++i) listIndexes.push_back(flags.size() + i);
    }
    std::vector<Ref<QUCMediaGroup>> groups;
    std::vector<Ref<QUCMediaObject>> mediaObjects;
    Indexes at;
    for (std::size_t i = 0; i < items.size(); ++i) {
        const std::size_t listIndex = std::min(listIndexes[i], flags.size());
        Ref<Object> item(items[i].object());
        bool made = false;
        if (objects) {
            if (Ref<QUCMediaObject> object = mediaObjectForItem(item)) {
                at.push_back(groupIndex(listIndex));
                mediaObjects.push_back(std::move(object));
                made = true;
            }
        } else if (Ref<QUCMediaGroup> group = groupForItem(item)) {
            at.push_back(groupIndex(listIndex));
            groups.push_back(std::move(group));
            made = true;
        }
        flags.insert(flags.begin() + static_cast<std::ptrdiff_t>(listIndex), made);
    }
    if (objects && !mediaObjects.empty()) insertMediaObjects(mediaObjects, at);
    if (!objects && !groups.empty()) insertChildGroups(groups, at);
}

}  // namespace mixlo
