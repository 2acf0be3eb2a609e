// SPDX-License-Identifier: GPL-3.0-or-later
#include <gtest/gtest.h>
#include <sys/utsname.h>

#include <chrono>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <thread>

#include "Classes/App/Alerts/AlertPresenter.h"
#include "Classes/App/Support/QOAppUtilities.h"
#include "Classes/PanelsScreens/MXTSupportEmailHelper.h"
#include "tests/platform/runtime/EnvironmentGuard.h"
#include "tests/support/TempFolder.h"

using namespace mixlo;
namespace fs = std::filesystem;

namespace {

std::string slurp(const fs::path& path) {
    std::ifstream in(path, std::ios::binary);
    return std::string(std::istreambuf_iterator<char>(in), {});
}

// A private desktop: a mail helper on PATH that writes each argument it was
// given to a file of its own, and (when asked) a mail program's desktop entry.
class SupportEmailTest : public ::testing::Test {
protected:
    void SetUp() override {
        fs::create_directories(home_.path() + "/applications");
        fs::create_directories(bin_.path());
        env_.set("XDG_DATA_HOME", home_.path());
        env_.set("XDG_DATA_DIRS", emptyDirs_.path());
    }
    void TearDown() override { AlertPresenter::shared().removeAll(); }

    void installMailHelper() {
        const std::string script = bin_ / "xdg-email";
        // The count appears last and whole (renamed into place), so a reader never sees it half written.
        std::ofstream(script) << "#!/bin/sh\nn=0\nfor a in \"$@\"; do n=$((n+1)); printf '%s' \"$a\" > '"
                              << record_.path() << "/arg'$n; done\necho $n > '" << record_.path() << "/count.new'\nmv '"
                              << record_.path() << "/count.new' '" << record_.path() << "/count'\n";
        fs::permissions(script, fs::perms::owner_all);
        env_.set("PATH", bin_.path() + ":" + std::getenv("PATH"));
    }
    void installMailProgram() {
        std::ofstream(home_.path() + "/applications/mailer.desktop")
            << "[Desktop Entry]\nType=Application\nName=Mailer\nExec=mailer %u\n"
               "MimeType=text/plain;x-scheme-handler/mailto;\n";
    }
    // The arguments the helper was given, once it has run.
    std::vector<std::string> recordedArguments() {
        const fs::path count = record_ / "count";
        for (int i = 0; i < 3000 && !fs::exists(count); ++i) std::this_thread::sleep_for(std::chrono::milliseconds(10));
        std::vector<std::string> args;
        const int n = std::stoi(slurp(count));
        for (int i = 1; i <= n; ++i) args.push_back(slurp(record_ / ("arg" + std::to_string(i))));
        return args;
    }

    TempFolder home_, bin_, record_, emptyDirs_;
    EnvironmentGuard env_;
};

}  // namespace

TEST(SupportMailBody, IsTheSignatureBlockByteForByte) {
    EXPECT_EQ(
        MXTSupportEmailHelper::supportMailBody("MixloApp", "2.4.1", "Debian GNU/Linux 12 (Linux 6.1.0)", "x86_64"),
        "\n\n\n-- \nApp: MixloApp (2.4.1)\nSystem Version: Debian GNU/Linux 12 (Linux 6.1.0)\nDevice: x86_64");
    // Values are filled in as they are, never read as a format.
    EXPECT_EQ(MXTSupportEmailHelper::supportMailBody("MixloApp", "%@", "100%", ""),
              "\n\n\n-- \nApp: MixloApp (%@)\nSystem Version: 100%\nDevice: ");
}

TEST(SupportMailBody, SystemVersionComesFromTheReleaseFileAndTheKernel) {
    struct Case {
        std::string osRelease, expected;
    } cases[] = {
        {"NAME=\"Debian GNU/Linux\"\nPRETTY_NAME=\"Debian GNU/Linux 12 (bookworm)\"\nID=debian\n",
         "Debian GNU/Linux 12 (bookworm) (Linux 6.1.0-amd64)"},
        {"PRETTY_NAME='Fedora Linux 39'\n", "Fedora Linux 39 (Linux 6.1.0-amd64)"},
        {"PRETTY_NAME=Arch", "Arch (Linux 6.1.0-amd64)"},
        {"PRETTY_NAME=\"Say \\\"hi\\\"\"\n", "Say \"hi\" (Linux 6.1.0-amd64)"},
        // Nothing may break the body's lines.
        {std::string("PRETTY_NAME=\"A\rB\tC\x01\"\n"), "ABC (Linux 6.1.0-amd64)"},
        {"NAME=Debian\n", "Linux 6.1.0-amd64"},
        {"", "Linux 6.1.0-amd64"},
        {std::string("PRETTY_NAME=\"\"\n\0\xff", 18), "Linux 6.1.0-amd64"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(MXTSupportEmailHelper::systemVersion(c.osRelease, "6.1.0-amd64"), c.expected) << c.osRelease;
}

TEST_F(SupportEmailTest, TheMailProgramGetsTheBodyAndAddressAsTwoArguments) {
    installMailHelper();
    installMailProgram();
    ASSERT_TRUE(QOAppUtilities::canSendMail());

    MXTSupportEmailHelper::presentSupportMail();
    const auto args = recordedArguments();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[0], "--body");
    EXPECT_EQ(args[2], QOAppUtilities::kSupportAddress);
    utsname names{};
    ASSERT_EQ(uname(&names), 0);
    EXPECT_EQ(args[1].rfind("\n\n\n-- \nApp: MixloApp (" + QOAppUtilities::appVersion() + ")\nSystem Version: ", 0), 0u)
        << args[1];
    EXPECT_TRUE(args[1].ends_with(std::string("Linux ") + names.release + ")\nDevice: " + names.machine)) << args[1];
    EXPECT_TRUE(AlertPresenter::shared().pendingAlerts().empty());
}

TEST_F(SupportEmailTest, ABodyThatLooksLikeShellStaysOneArgument) {
    installMailHelper();
    const std::string marker = record_ / "ran";
    const std::string body =
        "it's \"quoted\"; touch " + marker + "\n$(touch " + marker + ") `touch " + marker + "` & |";
    ASSERT_TRUE(QOAppUtilities::composeMail("help@example.org", body));
    const auto args = recordedArguments();
    ASSERT_EQ(args.size(), 3u);
    EXPECT_EQ(args[1], body);
    EXPECT_EQ(args[2], "help@example.org");
    EXPECT_FALSE(fs::exists(marker));
}

TEST_F(SupportEmailTest, WithoutAMailProgramAnAlertGivesTheAddress) {
    // Neither the helper without a mailto handler, nor a handler without the helper, can send.
    for (bool helper : {true, false}) {
        SCOPED_TRACE(helper ? "helper, no handler" : "handler, no helper");
        // Through the fixture's guard, which restores in reverse order: a guard
        // of its own would hand PATH back before the fixture's, which then
        // restores this "/nonexistent" for the tests after.
        env_.set("PATH", "/nonexistent");
        if (helper)
            installMailHelper();
        else
            installMailProgram();
        EXPECT_FALSE(QOAppUtilities::canSendMail());

        MXTSupportEmailHelper::presentSupportMail();
        const auto& alerts = AlertPresenter::shared().pendingAlerts();
        ASSERT_EQ(alerts.size(), 1u);
        EXPECT_EQ(alerts[0]->title(), "Contact Support");
        EXPECT_EQ(alerts[0]->message(),
                  std::string("Please send an email to ") + QOAppUtilities::kSupportAddress + ".");
        ASSERT_EQ(alerts[0]->numberOfButtons(), 1);
        EXPECT_EQ(alerts[0]->buttonTitleAtIndex(alerts[0]->cancelButtonIndex()), "OK");
        AlertPresenter::shared().removeAll();
        fs::remove(home_.path() + "/applications/mailer.desktop");
    }
    EXPECT_FALSE(fs::exists(record_ / "count"));
}
