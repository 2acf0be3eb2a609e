// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Tracks/History/QOHistorySession.h"
#include "Classes/Tracks/QOAbstractTrackList.h"

namespace mixlo {

class MXModel;

// The running DJ set: the tracks the audience heard since it started, each a
// copy stamped with the time it was entered and the deck that played it.
// Written to "Sets" when the application resigns active. Main thread.
class QOHistoryCurrentSession : public QOAbstractTrackList, public QOHistorySession {
    MIXLO_OBJECT(QOHistoryCurrentSession)
public:
    // Starts now. The model is asked which deck holds a track being entered.
    explicit QOHistoryCurrentSession(MXModel* model = nullptr);

    // Appends a copy of the track, stamped "Playback Start Time" = now and
    // "Playback Deck Number" = the last deck holding this very track object.
    void addPlayedTrack(const Ref<QOTrack>& track);

    std::string name() const override;
    void setName(const std::string& name) override;
    std::string fileName() const override;
    std::vector<Ref<QOTrack>> sessionTracks() override;
    std::optional<Date> startDate() const override { return startDate_; }
    std::optional<Date> endDate() const override { return endDate_; }
    void setStartDate(Date date) {
        startDate_ = date;
        m_defaultFileName.reset();
    }
    void setEndDate(std::optional<Date> date) { endDate_ = date; }
    Value attributeForKey(std::string_view key) override;
    void setAttribute(const Value& value, std::string_view key) override;
    bool validateName(const std::string& name) const override;
    const std::optional<Dictionary>& attributes() const { return attributes_; }
    void setAttributes(std::optional<Dictionary> attributes) { attributes_ = std::move(attributes); }

    // The dictionary written to the set's file.
    Dictionary sessionData();
    // When dirty: stamps the end date and writes the file; clean on success.
    void save();
    bool isDirty() const { return m_isDirty; }
    void setIsDirty(bool dirty) { m_isDirty = dirty; }

private:
    MXModel& model() const;

    MXModel* model_;  // not retained
    bool m_isDirty = false;
    std::optional<std::string> m_name;
    mutable std::optional<std::string> m_defaultFileName;  // the generated name, once chosen
    Date startDate_;
    std::optional<Date> endDate_;
    std::optional<Dictionary> attributes_;
};

}  // namespace mixlo
