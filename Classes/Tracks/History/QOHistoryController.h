// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <map>
#include <memory>
#include <vector>

#include "Classes/Tracks/History/HistoryPlayDetector.h"
#include "Classes/Tracks/History/QOHistoryCurrentSession.h"
#include "Classes/Tracks/History/Rules/HistoryPanelRules.h"
#include "External/MediaLibrary/MediaLibrary/Browsing/PVMediaLibraryServices.h"
#include "platform/runtime/ClassInfo.h"

namespace mixlo {

class NotificationObserver;

inline constexpr const char* kQOHistoryAddedTrack = "QOHistoryAddedTrack";

class Timer;

// The history of DJ sets: enters every track the audience hears into the
// running set, ends a set after six hours without a save, and keeps the list
// of saved sets ("sessions": the running set first, then the saved ones,
// newest first) with its "Index.plist". The running set is written a moment
// after each played track, so a crash loses at most the last one. It is the
// media library's history.
// Main thread.
class QOHistoryController : public Object, public PVMediaHistoryDataSource, public HistoryPanelBackend {
    MIXLO_OBJECT(QOHistoryController)
public:
    // Watches the given model (the shared one unless given).
    explicit QOHistoryController(MXModel* model = nullptr);
    ~QOHistoryController() override;

    static Ref<QOHistoryController> sharedInstance();

    Ref<QOHistoryCurrentSession> currentSession() const { return m_currentSession; }
    // Loaded from "Index.plist" on first use.
    const std::vector<Ref<Object>>& sessions() override;
    std::size_t countOfSessions() { return sessions().size(); }
    Ref<Object> objectInSessionsAtIndex(std::size_t index) { return sessions().at(index); }
    void insertObjectInSessionsAtIndex(const Ref<Object>& session, std::size_t index);
    // Deletes the set and its file.
    void removeObjectFromSessionsAtIndex(std::size_t index) override;

    // "New Session".
    void addSession() override;
    // Enters a played track (a QOTrack; anything else is refused with a warning).
    void addTrack(const Ref<Object>& track);
    bool containsMediaObject(const Object* mediaObject) const override;
    bool wasTrackJustAdded(const Object& track);
    void saveCurrentSession();
    void saveSessionIndex();
    void createCurrentSessionIfNeeded();
    // The panels' running set (HistoryPanelBackend).
    Ref<Object> ensureCurrentSession() override;
    // How long after a played track the running set is written.
    static constexpr double kPlayedTrackSaveDelay = 1.0;
    void createNewCurrentSessionIfNeeded();
    void endCurrentSession();

    // The track whose key the library's rows are matched against;
    // observable under "currentTrack".
    Ref<Object> currentTrack() const override { return m_currentTrack; }
    void setCurrentTrack(Ref<Object> track) { setAndNotify(m_currentTrack, std::move(track), "currentTrack"); }
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { m_isDirty = dirty; }

private:
    MXModel& model() const;
    void observeName(const Ref<Object>& session);
    void stopObservingName(const Object* session);
    void makeCurrentSession();
    void dropCurrentSession();
    // Writes the running set a moment from now, once for every track entered meanwhile.
    void scheduleSave();

    MXModel* model_;  // not retained
    Ref<QOHistoryCurrentSession> m_currentSession;
    std::optional<std::vector<Ref<Object>>> m_sessions;
    bool m_isDirty = false;
    Ref<Object> m_currentTrack;
    std::unique_ptr<HistoryPlayDetector> detector_;
    Ref<NotificationObserver> resignActive_;
    Ref<Timer> saveTimer_;
    std::map<const Object*, Ref<Observation>> nameObservations_;
};

}  // namespace mixlo
