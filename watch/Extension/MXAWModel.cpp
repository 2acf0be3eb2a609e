// SPDX-License-Identifier: GPL-3.0-or-later
#include "watch/Extension/MXAWModel.h"

#include "platform/ipc/RuntimeFolder.h"
#include "platform/media/FileWatcher.h"
#include "platform/runtime/AppFolders.h"
#include "platform/runtime/SharedInstance.h"
#include "watch/Messages/MXAWMessages.h"

namespace mixlo::watch {

MIXLO_DEFINE_CLASS(MXAWModel, Object) {
    builder.mainThreadOnly();
    builder.property("turntable1", &MXAWModel::turntable1);
    builder.property("turntable2", &MXAWModel::turntable2);
    builder.property("turntables", &MXAWModel::turntables);
    builder.property("mixer", &MXAWModel::mixer);
    builder.property("library", &MXAWModel::library);
}

MXAWModel& MXAWModel::sharedModel() {
    return SharedInstance<MXAWModel>::get([] {
        return make<MXAWModel>(ipc::runtimeFolderPath(), AppFolders::config() + "/watch-defaults.plist",
                               AppFolders::caches() + "/MediaIndex.sqlite");
    });
}

MXAWModel::MXAWModel(const std::string& linkFolder, const std::string& defaultsPath, const std::string& libraryDatabase)
    : defaults_(std::make_unique<UserDefaults>(defaultsPath)), channel_(MXAWMessageChannel::openWatch(linkFolder)) {
    if (channel_) channel_->setConnectionHandler([this](bool connected) { connectionChanged(connected); });
    turntable1_ = make<MXAWTurntable>(1, channel_.get(), cause_);
    turntable2_ = make<MXAWTurntable>(2, channel_.get(), cause_);
    mixer_ = make<MXAWMixer>(channel_.get(), *defaults_, cause_);
    library_ = make<MXAWLibrary>(libraryDatabase, channel_.get(), FileWatcher::shared());
}

MXAWModel::~MXAWModel() { close(); }

void MXAWModel::close() {
    // The mirrors stop listening before the channel goes, also those a screen still holds.
    for (MXAWTurntable* deck : {turntable1_.get(), turntable2_.get()}) {
        if (!deck) continue;
        deck->stopUpdatingCurrentTime();
        deck->teardownMessageChannel();
    }
    if (mixer_) mixer_->teardownMessageChannel();
    if (library_) library_->teardown();
    library_ = nullptr;
    turntable1_ = nullptr;
    turntable2_ = nullptr;
    mixer_ = nullptr;
    channel_.reset();
    if (defaults_) defaults_->synchronize();
}

Ref<MXAWTurntable> MXAWModel::turntable(std::int64_t number) const {
    if (number == 1) return turntable1_;
    if (number == 2) return turntable2_;
    return nullptr;
}

Array MXAWModel::turntables() const { return Array{Value(turntable1_), Value(turntable2_)}; }

void MXAWModel::connectionChanged(bool connected) {
    if (connected && turntable1_) {
        // Requests made before the phone listened were dropped; these repair the mirrors.
        turntable1_->sendActionMessage(MXAWTurntableActionStatusRequest);
        turntable2_->sendActionMessage(MXAWTurntableActionStatusRequest);
        mixer_->sendActionMessage(MXAWMixerActionStatusRequest);
    }
    if (connectionHandler_) connectionHandler_(connected);
}

}  // namespace mixlo::watch
