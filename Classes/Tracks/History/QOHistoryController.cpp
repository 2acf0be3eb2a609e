// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Tracks/History/QOHistoryController.h"

#include <filesystem>
#include <system_error>

#include "Classes/App/Support/QOSingletonController.h"
#include "Classes/Keys/AppNotifications.h"
#include "Classes/Model/CurrentModel.h"
#include "Classes/Model/MXModel.h"
#include "Classes/Model/Mixer.h"
#include "Classes/Tracks/History/HistorySetsFolder.h"
#include "Classes/Tracks/History/QOHistorySavedSession.h"
#include "Classes/Tracks/QOTrack.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/NotificationCenter.h"
#include "platform/runtime/Observation.h"
#include "platform/runtime/RunLoop.h"

namespace fs = std::filesystem;

namespace mixlo {

namespace {

// A set whose last save is older than this is over at the next played track.
constexpr double kSessionExpirySeconds = 21600.0;

QOHistorySession* asSession(Object* object) { return dynamic_cast<QOHistorySession*>(object); }

}  // namespace

MIXLO_DEFINE_CLASS(QOHistoryController, Object) {
    builder.property("currentSession", [](QOHistoryController& c) { return Value(c.currentSession()); });
    builder.property("sessions", [](QOHistoryController& c) {
        Array array;
        for (const Ref<Object>& s : c.sessions()) array.emplace_back(s);
        return Value(std::move(array));
    });
    builder.property(
        "currentTrack", [](QOHistoryController& c) { return Value(c.currentTrack()); },
        [](QOHistoryController& c, const Value& v) { c.setCurrentTrack(v.objectAs<Object>()); });
    builder.classOperation("sharedInstance", [] { return Value(sharedInstance()); });
    builder.mainThreadOnly();
}

QOHistoryController::QOHistoryController(MXModel* model) : model_(model) {
    detector_ = std::make_unique<HistoryPlayDetector>(
        this->model(), [this](Object& track) { return wasTrackJustAdded(track); },
        [this](const Ref<Object>& track) { addTrack(track); });
    WeakRef<QOHistoryController> weak(this);
    resignActive_ = NotificationCenter::defaultCenter().addObserver(kApplicationWillResignActiveNotification, nullptr,
                                                                    [weak](const Notification&) {
                                                                        if (Ref<QOHistoryController> self = weak.lock())
                                                                            self->saveCurrentSession();
                                                                    });
}

QOHistoryController::~QOHistoryController() {
    if (saveTimer_) saveTimer_->invalidate();
    if (resignActive_) resignActive_->invalidate();
    for (auto& [session, observation] : nameObservations_) observation->invalidate();
}

Ref<QOHistoryController> QOHistoryController::sharedInstance() {
    return QOSingletonController::shared().sharedInstanceOf<QOHistoryController>();
}

MXModel& QOHistoryController::model() const { return model_ ? *model_ : currentModel(); }

const std::vector<Ref<Object>>& QOHistoryController::sessions() {
    if (m_sessions) return *m_sessions;
    // An index that is missing, damaged, or out of step with the set files
    // (a crash between two writes, a copy from another machine) would hide
    // sets that are still on disk: the files decide, and the index is rewritten.
    const std::vector<std::string> listed = HistorySetsFolder::readIndex();
    const std::string running = m_currentSession ? m_currentSession->fileName() : std::string();
    std::vector<std::string> names = HistorySetsFolder::reconciledIndex(listed, running);
    std::vector<std::string> listedSaved = listed;
    std::erase(listedSaved, running);
    const bool rebuilt = names != listedSaved;
    if (rebuilt)
        log("Warning: %@",
            format("the set index did not match the %lu set files on disk; it was rebuilt from them", names.size()));
    m_sessions.emplace();
    m_sessions->reserve(names.size() + 1);
    if (m_currentSession) {
        m_sessions->push_back(m_currentSession);
        observeName(m_currentSession);
    }
    for (const std::string& name : names) {
        Ref<QOHistorySavedSession> saved = QOHistorySavedSession::initWithName(name);
        if (!saved) continue;
        m_sessions->push_back(saved);
        observeName(saved);
    }
    if (rebuilt) {
        m_isDirty = true;
        saveSessionIndex();
    }
    return *m_sessions;
}

void QOHistoryController::observeName(const Ref<Object>& session) {
    WeakRef<QOHistoryController> weak(this);
    nameObservations_[session.get()] = session->observe("name", ObservingNone, [weak](const Change&) {
        if (Ref<QOHistoryController> self = weak.lock()) {
            self->m_isDirty = true;
            self->saveSessionIndex();
        }
    });
}

void QOHistoryController::stopObservingName(const Object* session) {
    auto it = nameObservations_.find(session);
    if (it == nameObservations_.end()) return;
    it->second->invalidate();
    nameObservations_.erase(it);
}

void QOHistoryController::insertObjectInSessionsAtIndex(const Ref<Object>& session, std::size_t index) {
    sessions();
    index = std::min(index, m_sessions->size());
    willChange(ChangeKind::Insertion, {index}, "sessions");
    m_sessions->insert(m_sessions->begin() + static_cast<std::ptrdiff_t>(index), session);
    didChange(ChangeKind::Insertion, {index}, "sessions");
    observeName(session);
    m_isDirty = true;
}

void QOHistoryController::removeObjectFromSessionsAtIndex(std::size_t index) {
    sessions();
    if (index >= m_sessions->size()) {
        log("Error: %@", format("no session at index %lu of %lu", index, m_sessions->size()));
        return;
    }
    Ref<Object> session = (*m_sessions)[index];
    if (QOHistorySession* s = asSession(session.get())) {
        if (std::optional<std::string> path = HistorySetsFolder::pathForName(s->fileName())) {
            std::error_code ec;
            if (fs::exists(*path, ec) && !fs::remove(*path, ec)) log("Error: %@", ec.message());
        }
    }
    if (session.get() == m_currentSession.get()) dropCurrentSession();
    stopObservingName(session.get());
    willChange(ChangeKind::Removal, {index}, "sessions");
    m_sessions->erase(m_sessions->begin() + static_cast<std::ptrdiff_t>(index));
    didChange(ChangeKind::Removal, {index}, "sessions");
    m_isDirty = true;
}

void QOHistoryController::makeCurrentSession() {
    willChangeValueForKey("currentSession");
    m_currentSession = make<QOHistoryCurrentSession>(model_);
    didChangeValueForKey("currentSession");
}

void QOHistoryController::dropCurrentSession() {
    willChangeValueForKey("currentSession");
    m_currentSession = nullptr;
    didChangeValueForKey("currentSession");
}

Ref<Object> QOHistoryController::ensureCurrentSession() {
    createCurrentSessionIfNeeded();
    return currentSession();
}

void QOHistoryController::createCurrentSessionIfNeeded() {
    if (m_currentSession) return;
    makeCurrentSession();
    if (m_sessions) insertObjectInSessionsAtIndex(m_currentSession, 0);
}

void QOHistoryController::createNewCurrentSessionIfNeeded() {
    if (!m_currentSession || m_currentSession->tracks().empty()) return;
    std::optional<Date> end = m_currentSession->endDate();
    if (!end || Date::now().secondsSince1970 - end->secondsSince1970 <= kSessionExpirySeconds) return;
    endCurrentSession();
    createCurrentSessionIfNeeded();
}

void QOHistoryController::endCurrentSession() {
    if (!m_currentSession) return;
    QOAbstractTrackList::TrackArray entries = m_currentSession->tracks();
    if (!entries.empty()) sessions();
    saveCurrentSession();
    if (m_sessions) {
        std::size_t index = 0;
        while (index < m_sessions->size() && (*m_sessions)[index].get() != m_currentSession.get()) ++index;
        if (index < m_sessions->size()) {
            if (!entries.empty()) {
                Ref<QOHistorySavedSession> saved =
                    QOHistorySavedSession::initWithName(m_currentSession->fileName(), entries);
                willChange(ChangeKind::Removal, {index}, "sessions");
                stopObservingName(m_currentSession.get());
                m_sessions->erase(m_sessions->begin() + static_cast<std::ptrdiff_t>(index));
                didChange(ChangeKind::Removal, {index}, "sessions");
                if (saved) insertObjectInSessionsAtIndex(saved, index);
            } else {
                removeObjectFromSessionsAtIndex(index);
            }
        }
    }
    if (m_currentSession) dropCurrentSession();
}

void QOHistoryController::addSession() {
    if (m_currentSession && m_currentSession->tracks().empty()) {
        endCurrentSession();
        WeakRef<QOHistoryController> weak(this);
        RunLoop::main().performAfterDelay(0.25, [weak] {
            if (Ref<QOHistoryController> self = weak.lock()) self->createCurrentSessionIfNeeded();
        });
        return;
    }
    endCurrentSession();
    createCurrentSessionIfNeeded();
}

void QOHistoryController::addTrack(const Ref<Object>& object) {
    Ref<QOTrack> track(dynamic_cast<QOTrack*>(object.get()));
    if (!track) {
        log("Warning: track object %@ does not conform to Track protocol", object ? object->description() : "nil");
        return;
    }
    if (!m_currentSession)
        createCurrentSessionIfNeeded();
    else
        createNewCurrentSessionIfNeeded();
    m_currentSession->addPlayedTrack(track);
    scheduleSave();
    logDebug("History: '%@' was played and entered the running set", track->name());
    NotificationCenter::defaultCenter().post(kQOHistoryAddedTrack, track.get());
}

bool QOHistoryController::containsMediaObject(const Object* mediaObject) const {
    return m_currentSession && m_currentSession->containsMediaObject(mediaObject);
}

bool QOHistoryController::wasTrackJustAdded(const Object& track) {
    if (!m_currentSession) return false;
    const QOAbstractTrackList::TrackArray& entries = m_currentSession->tracks();
    const std::size_t last = model().mixer()->mode() == 1 ? 4 : 2;
    for (std::size_t i = entries.size() > last ? entries.size() - last : 0; i < entries.size(); ++i)
        if (entries[i]->isEqual(track)) return true;
    return false;
}

// A crash must not take the night's history with it: every played track
// reaches the disk a moment after it entered the set, and the tracks entered
// meanwhile (two decks starting together) share that one atomic write.
void QOHistoryController::scheduleSave() {
    if (saveTimer_) return;
    WeakRef<QOHistoryController> weak(this);
    saveTimer_ = RunLoop::main().performAfterDelay(kPlayedTrackSaveDelay, [weak] {
        if (Ref<QOHistoryController> self = weak.lock()) {
            self->saveTimer_ = nullptr;
            self->saveCurrentSession();
        }
    });
}

void QOHistoryController::saveCurrentSession() {
    if (!m_currentSession || !m_currentSession->isDirty()) return;
    m_currentSession->save();
    m_isDirty = true;
    saveSessionIndex();
}

void QOHistoryController::saveSessionIndex() {
    if (!m_isDirty) return;
    std::vector<std::string> names;
    for (const Ref<Object>& session : sessions()) {
        QOHistorySession* s = asSession(session.get());
        if (s && HistorySetsFolder::setExists(s->fileName())) names.push_back(s->fileName());
    }
    HistorySetsFolder::createFolder();
    Ref<Error> error;
    if (!HistorySetsFolder::writeIndex(names, &error)) {
        log("Error: %@", error);
        return;
    }
    m_isDirty = false;
}

}  // namespace mixlo
