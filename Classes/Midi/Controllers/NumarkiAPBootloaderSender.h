// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "Classes/App/Alerts/Alert.h"
#include "Classes/Midi/Processing/QOMidiPacketSender.h"

namespace mixlo {

class QOMidiSysexSendRequest;

// The iDJ Pro's boot loader: writes the firmware image the program carries
// ("nka6_139.syx" among the resources) once the user confirms, as one paced
// SysEx transfer with a progress dialog. The image is read whole into memory
// and must be complete SysEx with the SHA-256 the program pins; anything
// else, a refused transfer or one cut short is reported in an alert. Only
// the built-in file selects it.
class NumarkiAPBootloaderSender : public QOMidiPacketSender, public AlertDelegate {
    MIXLO_OBJECT(NumarkiAPBootloaderSender)
public:
    static constexpr const char* kFirmwareResource = "nka6_139.syx";
    static constexpr const char* kFirmwareSHA256 = "e1f5ab3219489277c08deca2f4da52b25859c63aca850eb17348d4150cf323b6";
    static constexpr std::size_t kMaxFirmwareBytes = std::size_t{1} << 20;
    static constexpr double kProgressInterval = 0.1;

    void setup() override;
    void destroy() override;
    // Reads and checks the image at `path`, then asks the user.
    void startFirmwareUpdate(const std::string& path);
    void checkFirmwareUpdateProgress();
    void firmwareUpdateFinished();
    void cancelFirmwareUpdate();

    void alertViewClickedButtonAtIndex(Alert& alert, int buttonIndex) override;

    // The alert asking the user, and the dialog shown while the image goes out; nil when none.
    Alert* confirmation() const { return confirmation_.get(); }
    Alert* progressDialog() const { return m_progressDialog.get(); }

private:
    void sendFirmware();
    void closeProgressDialog();
    void showError(const std::string& messageKey);

    std::vector<std::uint8_t> image_;
    Ref<Alert> confirmation_;
    Ref<QOMidiSysexSendRequest> m_sysexRequest;
    Ref<Alert> m_progressDialog;
    Ref<NotificationObserver> finishedObserver_;
    Ref<Timer> progressTimer_;
};

}  // namespace mixlo
