// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <functional>
#include <optional>
#include <vector>

#include "External/MediaLibrary/MediaLibrary/Model/QUCMutableMediaGroup.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifyList.h"
#include "External/MediaLibrary/MediaLibrary/WebAPI/QOCSpotifySessionManager.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/Promise.h"

namespace mixlo {

class QUCSpotifySource;

// The base of the streaming source's groups. It mirrors a bound web API list
// into its child groups or media objects as pages arrive, and keeps one load
// discipline: at most one load in flight, "loading", "loaded" and "error"
// following it, and a first read of never-filled content starting a load.
// A finished load leaves an empty list, never nil, so a group with nothing in
// it is not loaded again on every read. Main thread.
class QUCSpotifyMediaGroup : public QUCMutableMediaGroup {
    MIXLO_OBJECT(QUCSpotifyMediaGroup)
public:
    QUCSpotifyMediaGroup() = default;
    explicit QUCSpotifyMediaGroup(QUCSpotifySource* source);
    ~QUCSpotifyMediaGroup() override;

    Ref<QUCSpotifySource> spotifySource() const;
    // The source's session manager (nil once the source is gone).
    Ref<QOCSpotifySessionManager> sessionManager() const;

    // The base's loads fulfil at once with nothing.
    virtual Promise<GroupList> loadChildGroups();
    virtual Promise<ObjectList> loadMediaObjects();
    // The current content when loaded, else a load.
    Promise<GroupList> promisedChildGroups();
    Promise<ObjectList> promisedMediaObjects();
    std::optional<GroupList> childGroups() override;
    std::optional<ObjectList> mediaObjects() override;

    const Ref<QOCSpotifyList>& childGroupsList() const { return childBinding_.list; }
    const Ref<QOCSpotifyList>& mediaObjectsList() const { return objectBinding_.list; }
    void setChildGroupsList(Ref<QOCSpotifyList> list);
    void setMediaObjectsList(Ref<QOCSpotifyList> list);

    // A web API list item as a group or media object of this group's source; nil for other items.
    Ref<QUCMediaGroup> groupForItem(const Ref<Object>& item) const;
    Ref<QUCMediaObject> mediaObjectForItem(const Ref<Object>& item) const;

protected:
    struct LoadRules {
        bool mediaObjects = false;                // which content the load fills
        std::function<void()> withoutSession;     // the group's rule when no one is signed in
        std::function<Promise<Nothing>()> chain;  // the requests of the load
        std::function<void()> onRejection;        // besides setting the error
    };
    // Runs the load discipline; the answer settles with the load.
    Promise<Nothing> load(LoadRules rules, bool* noSession = nullptr);
    Promise<GroupList> loadGroups(LoadRules rules);
    Promise<ObjectList> loadObjects(LoadRules rules);
    bool hasValidSession() const;
    // Every element a streamed media object with its track, else nothing.
    static std::optional<std::vector<Ref<QOCSpotifyTrack>>> tracksOf(const ObjectList& objects);

    std::optional<Promise<Nothing>> loadingPromise_;

private:
    // Which list positions became group entries, so positions stay aligned
    // even if an item does not convert.
    struct Binding {
        Ref<QOCSpotifyList> list;
        Ref<Observation> observation;
        std::vector<bool> converted;
    };
    void bind(Binding& binding, Ref<QOCSpotifyList> list, bool objects);
    void listChanged(Binding& binding, const Change& change, bool objects);

    Binding childBinding_, objectBinding_;
};

}  // namespace mixlo
