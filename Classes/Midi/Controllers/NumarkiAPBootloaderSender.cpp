// SPDX-License-Identifier: GPL-3.0-or-later
#include "Classes/Midi/Controllers/NumarkiAPBootloaderSender.h"

#include <filesystem>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "Classes/Midi/Mappings/QOMidiConfiguration.h"
#include "Classes/Midi/Mappings/QOMidiOutputMapping.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/Log.h"
#include "platform/runtime/StringTable.h"
#include "platform/security/Crypto.h"

namespace mixlo {

namespace {
constexpr const char* kModelName = "iDJ Pro";
constexpr const char* kConfirmKey = "Update the iDJ Pro's firmware? Keep it connected until the update has finished.";
constexpr const char* kDamagedKey =
    "The iDJ Pro's firmware image is damaged or not the expected one. Nothing was sent.";
constexpr const char* kRefusedKey = "The iDJ Pro could not be reached. Nothing was sent.";
constexpr const char* kInterruptedKey =
    "The iDJ Pro's firmware update was interrupted. Reconnect it to start the update again.";
}  // namespace

MIXLO_DEFINE_CLASS(NumarkiAPBootloaderSender, QOMidiPacketSender) {
    builder.classOperation(kBuiltInOnlyClassOperation, [] { return Value(true); });
}

void NumarkiAPBootloaderSender::setup() {
    const std::string path = resourcesFolder() + "/" + kFirmwareResource;
    std::error_code error;
    if (!std::filesystem::exists(std::filesystem::symlink_status(path, error))) return;
    startFirmwareUpdate(path);
}

void NumarkiAPBootloaderSender::startFirmwareUpdate(const std::string& path) {
    // A copy in memory: a file changed or cut short meanwhile cannot change what is sent.
    Data bytes;
    Ref<Error> error;
    if (!readWholeFile(path, bytes, &error, kMaxFirmwareBytes)) {
        log("Error: %@", error->description());
        showError(kDamagedKey);
        return;
    }
    const std::string_view view(reinterpret_cast<const char*>(bytes.data()), bytes.size());
    if (hexString(sha256(view)) != kFirmwareSHA256 || !QOMidiSysexSendRequest::requestWithData(bytes)) {
        log("Error: the firmware image %@ is not the expected one", path);
        showError(kDamagedKey);
        return;
    }
    image_ = std::move(bytes);
    confirmation_ = make<Alert>(localizedString(kConfirmKey), std::string(), this, localizedString("Cancel"),
                                std::vector<std::string>{localizedString("Update")});
    AlertPresenter::shared().present(confirmation_);
}

void NumarkiAPBootloaderSender::alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) {
    if (&alert != confirmation_.get()) return;
    confirmation_ = nullptr;
    if (buttonIndex == alert.firstOtherButtonIndex())
        sendFirmware();
    else
        image_.clear();
}

void NumarkiAPBootloaderSender::sendFirmware() {
    m_sysexRequest = QOMidiSysexSendRequest::requestWithData(std::move(image_));
    image_.clear();
    if (!m_sysexRequest) return;
    WeakRef<NumarkiAPBootloaderSender> weak(this);
    finishedObserver_ = NotificationCenter::defaultCenter().addObserver(
        kQOMidiSysexSendRequestFinishedNotification, m_sysexRequest.get(), [weak](const Notification&) {
            if (auto self = weak.lock()) self->firmwareUpdateFinished();
        });
    if (!sendSysexAsynchronously(*m_sysexRequest)) {
        finishedObserver_ = nullptr;
        m_sysexRequest = nullptr;
        showError(kRefusedKey);
        return;
    }
    m_progressDialog = make<Alert>(format(localizedString("Updating %@ Firmware"), std::string(kModelName)),
                                   localizedString("Please wait."), nullptr, std::string(), std::vector<std::string>{});
    m_progressDialog->setShowsProgress(true);
    AlertPresenter::shared().present(m_progressDialog);
    progressTimer_ = Timer::scheduledTimer(kProgressInterval, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->checkFirmwareUpdateProgress();
    });
}

void NumarkiAPBootloaderSender::checkFirmwareUpdateProgress() {
    progressTimer_ = nullptr;
    if (!m_sysexRequest) return;
    const double total = static_cast<double>(m_sysexRequest->totalBytes());
    if (m_progressDialog && total > 0)
        m_progressDialog->setProgress(static_cast<double>(m_sysexRequest->bytesSent()) / total);
    if (m_sysexRequest->isFinished()) return;
    WeakRef<NumarkiAPBootloaderSender> weak(this);
    progressTimer_ = Timer::scheduledTimer(kProgressInterval, false, [weak](Timer&) {
        if (auto self = weak.lock()) self->checkFirmwareUpdateProgress();
    });
}

void NumarkiAPBootloaderSender::firmwareUpdateFinished() {
    const bool complete = m_sysexRequest && m_sysexRequest->isFinished();
    closeProgressDialog();
    finishedObserver_ = nullptr;
    m_sysexRequest = nullptr;
    if (!complete) showError(kInterruptedKey);
}

void NumarkiAPBootloaderSender::cancelFirmwareUpdate() {
    if (m_sysexRequest) m_sysexRequest->cancel();
}

void NumarkiAPBootloaderSender::closeProgressDialog() {
    if (progressTimer_) progressTimer_->invalidate();
    progressTimer_ = nullptr;
    if (m_progressDialog) AlertPresenter::shared().remove(*m_progressDialog);
    m_progressDialog = nullptr;
}

void NumarkiAPBootloaderSender::destroy() {
    if (confirmation_) AlertPresenter::shared().remove(*confirmation_);
    confirmation_ = nullptr;
    image_.clear();
    // The device went away or its file changed: whatever the boot loader holds now is incomplete.
    const bool running = m_sysexRequest && !m_sysexRequest->isFinished();
    finishedObserver_ = nullptr;
    cancelFirmwareUpdate();
    m_sysexRequest = nullptr;
    closeProgressDialog();
    if (running) showError(kInterruptedKey);
    QOMidiPacketSender::destroy();
}

void NumarkiAPBootloaderSender::showError(const std::string& messageKey) {
    AlertPresenter::shared().present(make<Alert>(localizedString("Firmware Update Failed"), localizedString(messageKey),
                                                 nullptr, localizedString("OK"), std::vector<std::string>{}));
}

}  // namespace mixlo
