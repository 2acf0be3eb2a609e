// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <optional>
#include <string>
#include <vector>

#include "Classes/Tracks/History/QOHistorySession.h"
#include "platform/runtime/ClassInfo.h"
#include "platform/runtime/Object.h"

namespace mixlo {

// An ended DJ set: its file in "Sets", read when its tracks are first asked
// for. Its attributes are read from and written to the file on each call.
// Main thread.
class QOHistorySavedSession : public Object, public QOHistorySession {
    MIXLO_OBJECT(QOHistorySavedSession)
public:
    QOHistorySavedSession() = default;
    // Nil, with "Ignoring missing history session '<name>'", when the set has
    // no file (or its name is not a plain file name).
    static Ref<QOHistorySavedSession> initWithName(const std::string& name,
                                                   std::optional<std::vector<Ref<QOTrack>>> tracks = std::nullopt);

    std::string name() const override { return name_; }
    void setName(const std::string& name) override;
    std::string fileName() const override { return name_; }
    std::vector<Ref<QOTrack>> sessionTracks() override;
    std::optional<Date> startDate() const override { return startDate_; }
    std::optional<Date> endDate() const override { return endDate_; }
    Value attributeForKey(std::string_view key) override;
    void setAttribute(const Value& value, std::string_view key) override;
    bool validateName(const std::string& name) const override;

    // Reads the file: dates and entries. A file that is no dictionary changes nothing.
    void load();

private:
    std::string path() const;

    std::string name_;
    std::optional<std::vector<Ref<QOTrack>>> tracks_;
    std::optional<Date> startDate_;
    std::optional<Date> endDate_;
};

}  // namespace mixlo
