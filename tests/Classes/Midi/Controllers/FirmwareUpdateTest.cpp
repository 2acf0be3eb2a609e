// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <fstream>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/Keys/MidiNotifications.h"
#include "Classes/Midi/Controllers/NumarkiAPBootloaderSender.h"
#include "Classes/Midi/Devices/QOMidiDevice.h"
#include "Classes/Midi/Devices/QOMidiSysexSendRequest.h"
#include "MixloTestPaths.h"
#include "platform/midi/VirtualMidiBus.h"
#include "platform/runtime/AtomicFile.h"
#include "platform/runtime/PropertyList.h"
#include "tests/Classes/Midi/Controllers/FirmwareImage.h"
#include "tests/support/LogCapture.h"
#include "tests/support/Processes.h"
#include "tests/support/TempFolder.h"

namespace fs = std::filesystem;

namespace mixlo {
namespace {

using test::firmwareImage;

const std::string kMappings = std::string(MIXLO_SOURCE_DIR) + "/resources/MIDI Mappings";
const std::string kBuiltIn = "Numark iDJ Pro Bootloader.mixloMidiMapping";

// A boot-loader port on the virtual bus, the shipped files among the resources.
class FirmwareUpdateTest : public ::testing::Test {
protected:
    void SetUp() override {
        ::setenv("MIXLO_RESOURCES", resources.path().c_str(), 1);
        fs::copy(kMappings, resources / "MIDI Mappings");
        fs::copy(std::string(MIXLO_SOURCE_DIR) + "/resources/Localizable.strings", resources / "Localizable.strings");
        auto owned = std::make_unique<VirtualMidiBus>();
        bus = owned.get();
        MidiBackend::setShared(std::move(owned));
        source = bus->addSource({"boot:in", "iDJ Pro Bootloader", "boot", 0, "boot"});
        destination = bus->addDestination({"boot:out", "iDJ Pro Bootloader", "boot", 0, "boot"});
        finished = NotificationCenter::defaultCenter().addObserver(kQOMidiSysexSendRequestFinishedNotification, nullptr,
                                                                   [this](const Notification&) { ++notifications; });
        AlertPresenter::shared().removeAll();
    }
    void TearDown() override {
        device = nullptr;
        RunLoop::main().runOnce();
        finished = nullptr;
        AlertPresenter::shared().removeAll();
        MidiBackend::setShared(nullptr);
        ::unsetenv("MIXLO_RESOURCES");
    }

    void writeImage(const Data& image) { ASSERT_TRUE(writeFileAtomically(resources / "nka6_139.syx", image)); }
    void plugIn(const std::string& file) {
        device = make<QOMidiDevice>(source, destination);
        device->setConfiguration(QOMidiConfiguration::initWithConfigFile(file));
        RunLoop::main().runOnce();  // set-up
    }
    void plugInBuiltIn() { plugIn(resources / ("MIDI Mappings/" + kBuiltIn)); }
    NumarkiAPBootloaderSender* sender() { return dynamic_cast<NumarkiAPBootloaderSender*>(device->sender()); }
    Data received() const {
        Data all;
        for (const auto& message : bus->sentMessages(*destination))
            all.insert(all.end(), message.begin(), message.end());
        return all;
    }
    static std::vector<std::string> alertTitles() {
        std::vector<std::string> titles;
        for (const auto& alert : AlertPresenter::shared().pendingAlerts()) titles.push_back(alert->title());
        return titles;
    }
    // Runs the transfer on the manual clock until `bytes` went out.
    void runUntilSent(std::size_t bytes) {
        for (int step = 0; step < 100'000 && received().size() < bytes; ++step) RunLoop::main().advance(0.01);
    }

    TempFolder resources;
    VirtualMidiBus* bus = nullptr;
    Ref<MidiEndpoint> source, destination;
    Ref<QOMidiDevice> device;
    Ref<NotificationObserver> finished;
    int notifications = 0;
};

const char* const kConfirm = "Update the iDJ Pro's firmware? Keep it connected until the update has finished.";
const char* const kFailed = "Firmware Update Failed";

TEST_F(FirmwareUpdateTest, WithoutAnImageNothingHappens) {
    plugInBuiltIn();
    ASSERT_TRUE(sender());
    RunLoop::main().advance(5);
    EXPECT_TRUE(alertTitles().empty());
    EXPECT_TRUE(received().empty());
}

TEST_F(FirmwareUpdateTest, TheUserConfirmsThenTheImageGoesOutWholeWithItsProgress) {
    const Data image = firmwareImage();
    writeImage(image);
    plugInBuiltIn();
    ASSERT_EQ(alertTitles(), std::vector<std::string>{kConfirm});
    Ref<Alert> confirmation(sender()->confirmation());
    EXPECT_EQ(confirmation->buttonTitleAtIndex(0), "Cancel");
    EXPECT_EQ(confirmation->buttonTitleAtIndex(1), "Update");
    RunLoop::main().advance(2);
    EXPECT_TRUE(received().empty()) << "nothing before the user agrees";

    confirmation->clickButtonAtIndex(1);
    Ref<Alert> dialog(sender()->progressDialog());
    ASSERT_TRUE(dialog);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{"Updating iDJ Pro Firmware"});
    EXPECT_EQ(dialog->message(), "Please wait.");
    EXPECT_TRUE(dialog->showsProgress());

    // Half the image out: the next poll shows 0.5.
    runUntilSent(image.size() / 2);
    const double half = static_cast<double>(received().size()) / static_cast<double>(image.size());
    RunLoop::main().advance(NumarkiAPBootloaderSender::kProgressInterval);
    EXPECT_NEAR(dialog->progress(), half, 256.0 / static_cast<double>(image.size()) + 0.04);

    runUntilSent(image.size());
    RunLoop::main().advance(1);
    EXPECT_EQ(notifications, 1);
    EXPECT_TRUE(alertTitles().empty());
    EXPECT_FALSE(sender()->progressDialog());
    // An independent digest of what the controller received.
    const std::string path = resources / "received.syx";
    ASSERT_TRUE(writeFileAtomically(path, received()));
    EXPECT_EQ(test::commandOutput("sha256sum < '" + path + "'"),
              std::string(NumarkiAPBootloaderSender::kFirmwareSHA256) + "  -\n");
}

TEST_F(FirmwareUpdateTest, CancelSendsNothing) {
    writeImage(firmwareImage());
    plugInBuiltIn();
    Ref<Alert>(sender()->confirmation())->clickButtonAtIndex(0);
    RunLoop::main().advance(10);
    EXPECT_TRUE(received().empty());
    EXPECT_TRUE(alertTitles().empty());
    EXPECT_EQ(notifications, 0);
}

TEST_F(FirmwareUpdateTest, AnImageThatIsNotThePinnedOneIsRefusedWithAnAlert) {
    Data changed = firmwareImage();
    changed[1000] ^= 1;
    Data unterminated = firmwareImage();
    unterminated.pop_back();
    Data huge(NumarkiAPBootloaderSender::kMaxFirmwareBytes + 1, 0);
    struct Case {
        const char* what;
        std::function<void()> make;
    };
    const Case cases[] = {
        {"one changed byte", [&] { writeImage(changed); }},
        {"broken framing", [&] { writeImage(unterminated); }},
        {"empty", [&] { writeImage({}); }},
        {"longer than 1 MiB", [&] { writeImage(huge); }},
        {"a FIFO", [&] { ::mkfifo((resources / "nka6_139.syx").c_str(), 0600); }},
        {"a folder", [&] { fs::create_directory(resources / "nka6_139.syx"); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        fs::remove_all(resources / "nka6_139.syx");
        c.make();
        test::LogCapture log;
        plugInBuiltIn();
        EXPECT_EQ(alertTitles(), std::vector<std::string>{kFailed});
        RunLoop::main().advance(5);
        EXPECT_TRUE(received().empty());
        ASSERT_FALSE(log.lines.empty());
        EXPECT_EQ(log.lines.front().rfind("Error: ", 0), 0u) << log.lines.front();
        device = nullptr;
        AlertPresenter::shared().removeAll();
    }
}

TEST_F(FirmwareUpdateTest, UnpluggedHalfwayItTellsTheUserAndSendsNothingMore) {
    const Data image = firmwareImage();
    writeImage(image);
    plugInBuiltIn();
    Ref<Alert>(sender()->confirmation())->clickButtonAtIndex(1);
    runUntilSent(image.size() / 2);
    device = nullptr;
    RunLoop::main().runOnce();
    const std::size_t sent = received().size();
    RunLoop::main().advance(10);
    EXPECT_EQ(received().size(), sent);
    EXPECT_LT(sent, image.size());
    EXPECT_EQ(notifications, 1);
    EXPECT_EQ(alertTitles(), std::vector<std::string>{kFailed});
}

TEST_F(FirmwareUpdateTest, AUserFileNamingTheBootLoaderGetsTheBaseClasses) {
    writeImage(firmwareImage());
    Value file = PropertyList::readFile(resources / ("MIDI Mappings/" + kBuiltIn));
    const std::string user = resources / "user.mixloMidiMapping";
    ASSERT_TRUE(PropertyList::writeFile(file, user, PropertyList::Format::XML));
    test::LogCapture log;
    plugIn(user);
    EXPECT_EQ(device->sender()->className(), "QOMidiPacketSender");
    EXPECT_EQ(device->processor()->className(), "QOMidiPacketProcessor");
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_NE(log.lines[0].find("no class of the custom class name \"NumarkiAPBootloader\""), std::string::npos);
    RunLoop::main().advance(5);
    EXPECT_TRUE(alertTitles().empty());
    EXPECT_TRUE(received().empty());
}

}  // namespace
}  // namespace mixlo
