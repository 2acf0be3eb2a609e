// SPDX-License-Identifier: GPL-3.0-or-later
#pragma once

#include <string>

#include "Classes/App/QOTAppDelegate.h"
#include "Classes/App/Support/QOSingletonController.h"
#include "platform/runtime/RunLoop.h"

namespace mixlo {

// The application delegate: registers the defaults before first use and runs
// the launch sequence that brings the application up.
class MXTAppDelegate : public QOTAppDelegate {
    MIXLO_OBJECT(MXTAppDelegate)
public:
    explicit MXTAppDelegate(QOSingletonController& registry = QOSingletonController::shared());
    ~MXTAppDelegate() override;

    static MXTAppDelegate* sharedAppDelegate();

    // Registers the defaults; runs once, before the first delegate exists.
    static void initialize();

    // The launch sequence; a second call is refused with a warning. Returns
    // whether this call launched the application.
    bool didFinishLaunchingWithOptions(const Dictionary& options);

    // The hidden data folder in the documents folder.
    static std::string dataFolder();

private:
    void createDataFolders();
    void openMusicLibrary();
    void setActionModelUserInfo();
    void createSharedInstance(const char* className);
    void runClassOperation(const char* className, const char* operation);

    QOSingletonController& registry_;
    bool launchCalled_ = false;
    Ref<Timer> defaultsTimer_;
};

}  // namespace mixlo
