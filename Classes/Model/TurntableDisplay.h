// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/Model/ModelComponent.h"

namespace mixlo {

// What a deck's display shows: the title, elapsed or remaining time, and the end-of-song warning.
class TurntableDisplay : public ModelComponent {
    MIXLO_OBJECT(TurntableDisplay)
public:
    const std::string& title() const { return title_; }
    void setTitle(std::string v) { setAndNotify(title_, std::move(v), "title"); }
    bool showElapsedTime() const { return showElapsedTime_; }
    void setShowElapsedTime(bool v) { setAndNotify(showElapsedTime_, v, "showElapsedTime"); }
    bool isApproachingEndOfSong() const { return isApproachingEndOfSong_; }
    void setIsApproachingEndOfSong(bool v) { setIfChanged(isApproachingEndOfSong_, v, "isApproachingEndOfSong"); }
    float currentDisplayTime() const { return currentDisplayTime_; }
    void setCurrentDisplayTime(float v) { setIfChanged(currentDisplayTime_, v, "currentDisplayTime"); }

private:
    std::string title_;
    bool showElapsedTime_ = true;
    bool isApproachingEndOfSong_ = false;
    float currentDisplayTime_ = 0.0f;
};

}  // namespace mixlo
