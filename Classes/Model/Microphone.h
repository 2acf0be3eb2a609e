// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include "Classes/Model/ModelComponent.h"
#include "Classes/Model/Recorder.h"

namespace mixlo {

// The microphone input's model: on/off, meters and its sample recorder.
// Nothing here opens a microphone, so it stays inactive unless a caller sets it.
class Microphone : public ModelComponent {
    MIXLO_OBJECT(Microphone)
public:
    Microphone();
    bool active() const { return active_; }
    void setActive(bool v) { setAndNotify(active_, v, "active"); }
    float leftMeter() const { return leftMeter_; }
    void setLeftMeter(float v) { setIfChanged(leftMeter_, v, "leftMeter"); }
    float rightMeter() const { return rightMeter_; }
    void setRightMeter(float v) { setIfChanged(rightMeter_, v, "rightMeter"); }
    bool leftClipping() const { return leftClipping_; }
    void setLeftClipping(bool v) { setIfChanged(leftClipping_, v, "leftClipping"); }
    bool rightClipping() const { return rightClipping_; }
    void setRightClipping(bool v) { setIfChanged(rightClipping_, v, "rightClipping"); }
    Ref<Recorder> recorder() const { return recorder_; }

private:
    bool active_ = false;
    float leftMeter_ = 0.0f;
    float rightMeter_ = 0.0f;
    bool leftClipping_ = false;
    bool rightClipping_ = false;
    Ref<Recorder> recorder_;
};

}  // namespace mixlo
