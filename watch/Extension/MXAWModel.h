// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <memory>
#include <string>

#include "platform/runtime/UserDefaults.h"
#include "watch/Extension/MXAWLibrary.h"
#include "watch/Extension/MXAWMixer.h"
#include "watch/Extension/MXAWTurntable.h"
#include "watch/Messages/MXAWMessageChannel.h"

namespace mixlo::watch {

// The watch's mirror of the phone: deck 1, deck 2 and the mixer over one
// link to the phone. On every connection the mirrors ask again for what they
// show, so a phone started later, or again, fills them. Main thread.
class MXAWModel : public Object {
    MIXLO_OBJECT(MXAWModel)
public:
    // The program's model: the link in the runtime folder, the defaults in
    // "<config>/watch-defaults.plist", the library read from the phone's
    // index in the caches folder.
    static MXAWModel& sharedModel();
    MXAWModel(const std::string& linkFolder, const std::string& defaultsPath, const std::string& libraryDatabase);
    ~MXAWModel() override;

    // None for numbers below 1 or above 2.
    Ref<MXAWTurntable> turntable(std::int64_t number) const;
    Ref<MXAWTurntable> turntable1() const { return turntable1_; }
    Ref<MXAWTurntable> turntable2() const { return turntable2_; }
    Array turntables() const;
    Ref<MXAWMixer> mixer() const { return mixer_; }
    Ref<MXAWLibrary> library() const { return library_; }

    MXAWMessageChannel* messageChannel() const { return channel_.get(); }
    // What causes the mirror change being announced: a message identifier, or "send".
    const std::string& changeCause() const { return cause_; }
    // Called after the mirrors asked again, as the phone comes (true) or goes (false).
    void setConnectionHandler(std::function<void(bool connected)> handler) { connectionHandler_ = std::move(handler); }
    // Ends the link and the mirrors' subscriptions (the program is ending).
    void close();

private:
    void connectionChanged(bool connected);

    std::string cause_;
    std::unique_ptr<UserDefaults> defaults_;
    std::unique_ptr<MXAWMessageChannel> channel_;
    Ref<MXAWTurntable> turntable1_;
    Ref<MXAWTurntable> turntable2_;
    Ref<MXAWMixer> mixer_;
    Ref<MXAWLibrary> library_;
    std::function<void(bool)> connectionHandler_;
};

}  // namespace mixlo::watch
